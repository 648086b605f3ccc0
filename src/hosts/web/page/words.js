// The words under the screen: a problem, each once.
(() => {
  const t = Module.talven;
  const problems = document.getElementById('problems');
  function message(text) {
    if ([...problems.children].some((item) => item.textContent === text)) return;
    const item = document.createElement('li');
    item.textContent = text;
    problems.append(item);
    problems.hidden = false;
    t.layout();
  }
  Object.assign(t, { message });
})();
