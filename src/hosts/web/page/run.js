// The end of a run and the way to a new one, the page going away, and the
// service worker; last of the page's scripts.
(() => {
  const t = Module.talven;
  const status = t.status;
  const newRun = document.getElementById('new-run');

  function runEnded() {
    status.ended = true;
    newRun.hidden = false;
    t.layout();
    newRun.focus();
    return new Promise((resolve) => {
      newRun.onclick = () => {
        newRun.onclick = null;
        newRun.hidden = true;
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

  t.layout();
  Object.assign(t, { runEnded });
})();
