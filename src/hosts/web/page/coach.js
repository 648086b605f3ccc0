// The coach under the screen: each finished hand (host.cpp hands it over)
// rated in a worker (coach_worker.js), so the game never waits for it, and
// told in sentences, in a polite live region for screen readers. A checkbox
// turns it off, kept in localStorage; the address's ?coach=off (or on) wins
// for that visit. The worker and its module are fetched at the first hand to
// rate.
globalThis.talvenCoach = (() => {
  const kStored = 'talven-coach';
  const root = document.getElementById('coach');
  root.hidden = false;
  const style = document.createElement('style');
  style.textContent =
    '#coach { max-width: 60em; padding: 0 8px; text-align: left; font-size: 14px; }' +
    '#coach label { display: block; text-align: center; color: #888; }' +
    // Never more than a third of the room, so the screen keeps the rest.
    '#coach-words { max-height: 33vh; overflow-y: auto; } #coach-words p { margin: 2px 0; }' +
    '#coach-state { margin: 2px 0; text-align: center; color: #888; }';
  document.head.append(style);
  const label = document.createElement('label');
  const control = document.createElement('input');
  control.type = 'checkbox';
  control.id = 'coach-on';
  label.append(control, ' Coach: each hand rated against the expert, under the screen');
  const state = document.createElement('p');
  state.id = 'coach-state';
  state.hidden = true;
  const words = document.createElement('div');
  words.id = 'coach-words';
  words.setAttribute('aria-live', 'polite');
  root.append(label, state, words);
  document
    .getElementById('about')
    ?.insertAdjacentHTML(
      'beforeend',
      '<p>After each hand, the coach under the screen tells in words what your placements gave up against the ' +
        "expert's play: the costliest ones, the box the expert would have chosen and why, and the expert's " +
        'typical total for the same cards. It rates in the background and never holds up the game. Its ' +
        'checkbox turns it off; so does <kbd>?coach=off</kbd> in the address.</p>',
    );

  // What a test or a measurement reads: the hands handed over and rated, the
  // workers started, the last rating's milliseconds in the worker.
  const status = { hands: 0, rated: 0, workers: 0, ms: null, error: null };

  function storedOn() {
    try {
      return localStorage.getItem(kStored) !== 'off';
    } catch {
      return true;
    }
  }
  const asked = new URLSearchParams(window.location.search).get('coach');
  let on = asked === 'off' ? false : asked === 'on' ? true : storedOn();
  control.checked = on;

  let worker = null;
  let busy = false;
  let last = null; // the last hand handed over, rated or not
  let shown = 0; // the id of the hand whose words are shown
  let nextId = 1;

  // The page fits the screen above the bar again.
  const relayout = () => window.dispatchEvent(new Event('resize'));

  function show(sentences) {
    const parts = sentences.map((text) => {
      const p = document.createElement('p');
      p.textContent = text;
      return p;
    });
    words.replaceChildren(...parts);
    relayout();
  }

  function setState(text) {
    state.textContent = text;
    state.hidden = text === '';
    relayout();
  }

  // why in words for the player; the error itself for a test.
  function failed(why, detail = why) {
    status.error = detail;
    busy = false;
    if (worker) worker.terminate();
    worker = null;
    setState(`The coach could not rate the hand: ${why}.`);
  }

  // Sends the last hand when it is not rated yet and the worker is free.
  function next() {
    if (!on || busy || !last || last.id === shown) return;
    if (!worker) {
      try {
        worker = new Worker('coach_worker.js');
        status.workers++;
      } catch (error) {
        failed(error.message);
        return;
      }
      worker.onmessage = (event) => {
        const { id, sentences, ms, error, detail } = event.data;
        busy = false;
        if (error !== undefined) {
          failed(error, detail);
          return;
        }
        status.ms = ms;
        if (sentences.length === 0) {
          failed('the hand was not 25 different cards in 25 boxes');
          return;
        }
        status.rated++;
        shown = id;
        setState('');
        show(sentences);
        next();
      };
      worker.onerror = (event) => {
        event.preventDefault();
        failed('its worker did not start', event.message);
      };
    }
    busy = true;
    setState('The coach is rating your hand…');
    worker.postMessage({ id: last.id, cards: last.cards, boxes: last.boxes });
  }

  function hand(cards, boxes) {
    status.hands++;
    last = { id: nextId++, cards, boxes };
    next();
  }

  control.addEventListener('change', () => {
    on = control.checked;
    try {
      localStorage.setItem(kStored, on ? 'on' : 'off');
    } catch {
      // Kept for this visit only.
    }
    if (on) {
      words.hidden = false;
      next();
      return;
    }
    // Off: no more work, nothing shown.
    if (worker) worker.terminate();
    worker = null;
    busy = false;
    shown = 0;
    words.replaceChildren();
    words.hidden = true;
    setState('');
  });
  words.hidden = !on;

  return { status, hand };
})();
