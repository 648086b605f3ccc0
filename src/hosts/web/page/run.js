// The end of a run and the way to a new one, the page going away, and the
// service worker; last of the page's scripts.
(() => {
  const t = Module.talven;
  const status = t.status;
  const newRun = document.getElementById('new-run');
  const closingWords = document.getElementById('closing-words');

  // The closing screen tells where a program run from a folder keeps its
  // table; the page's is in this browser, which the words under it say.
  function closingText() {
    const kept =
      t.storage() === 0
        ? "This page keeps its all-time table in this browser's storage for this address, not in a folder: " +
          'it is there at the next visit, in every tab, until the site data is cleared.'
        : 'This browser keeps no files for this page: the all-time table lasted only while the page was open.';
    return `${kept} "New run" below, or reloading the page, starts a new run.`;
  }

  function runEnded() {
    status.ended = true;
    closingWords.textContent = closingText();
    closingWords.hidden = false;
    newRun.hidden = false;
    t.layout();
    newRun.focus();
    return new Promise((resolve) => {
      newRun.onclick = () => {
        newRun.onclick = null;
        newRun.hidden = true;
        closingWords.hidden = true;
        status.ended = false;
        status.runs++;
        t.layout();
        t.canvas.focus();
        resolve();
      };
    });
  }

  // A reload or a closed tab in the middle of a run keeps what quitting keeps.
  window.addEventListener('pagehide', (event) => {
    if (!event.persisted) Module._web_page_closing();
  });

  // Kept for the next visit, which then starts with no network.
  window.addEventListener('load', () => {
    if (navigator.serviceWorker) navigator.serviceWorker.register('sw.js').catch(() => {});
  });

  // Opened as a file, the browser does not let the page load its module.
  if (window.location.protocol === 'file:') {
    t.message(
      'This page must be served, not opened as a file: in the folder of Talven\'s sources, run "make serve" ' +
        'and open the address it gives (http://127.0.0.1:8080/).',
    );
  }

  t.layout();
  Object.assign(t, { runEnded });
})();
