// The keys: the keyboard's events, the page's focus, the on-screen keys and
// the system keyboard's typing, and the program's waits for them.
(() => {
  const t = Module.talven;
  const status = t.status;
  const canvas = t.canvas;
  const newRun = document.getElementById('new-run');
  const touchKeys = document.getElementById('touch-keys');
  const typing = document.getElementById('typing');

  // --- Waiting ------------------------------------------------------------------

  let wake = null;
  function wait(timeoutMs) {
    status.waitMs = timeoutMs;
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => {
        wake = null;
        clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) {
        timer = setTimeout(() => {
          status.timerFires++;
          wake();
        }, timeoutMs);
      }
    });
  }
  // A key or a tap for the program: its wait ends now.
  function wakeUp() {
    if (wake) wake();
  }

  function keyWait(waiting) {
    status.waiting = waiting !== 0;
    if (!status.waiting) return;
    t.refused();
    status.keyWaits++;
    if (status.firstWaitMs === null) status.firstWaitMs = performance.now();
  }

  // --- The keyboard -------------------------------------------------------------

  const encoder = new TextEncoder();
  // The key event goes to web_key, which finds its PC key in the hosts' table.
  function sendKey(code, key, shift, ctrl, alt, meta) {
    if (status.ended) return false;
    const size = Module._web_key_text_size();
    const text = HEAPU8.subarray(Module._web_key_text(), Module._web_key_text() + size);
    const written = encoder.encodeInto(`${code}\0${key}\0`, text.subarray(0, size - 1));
    text[written.written] = 0;
    const used = Module._web_key((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0) | (meta ? 8 : 0)) !== 0;
    if (used) {
      status.lastKeyMs = performance.now();
      status.drawAfterKeyMs = null;
      wakeUp();
    }
    return used;
  }

  // Keys typed into the page's own controls (the sound's) are theirs.
  const controls = document.getElementById('controls');
  const own = (element) => element === typing || (element && controls.contains(element));
  document.addEventListener('keydown', (event) => {
    t.startAudio();
    if (event.isComposing || own(event.target) || status.ended) return;
    if (sendKey(event.code, event.key, event.shiftKey, event.ctrlKey, event.altKey, event.metaKey)) {
      event.preventDefault();
    }
  });

  // The page keeps the focus: whatever else took it gives it back, except the
  // new-run button, the sound control and the field that raises a touch
  // keyboard.
  function focusScreen() {
    if (!own(document.activeElement) && document.activeElement !== newRun) canvas.focus();
  }
  canvas.addEventListener('blur', () => setTimeout(focusScreen, 0));
  window.addEventListener('focus', focusScreen);
  canvas.focus();

  // --- The on-screen keys -------------------------------------------------------

  // Shown where there is no keyboard (a touch screen alone), or with ?keys.
  const coarse = window.matchMedia('(pointer: coarse)').matches && !window.matchMedia('(any-pointer: fine)').matches;
  if (coarse || t.params.has('keys')) touchKeys.hidden = false;
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    event.preventDefault();
    t.startAudio();
    if (button.dataset.code === 'typing') {
      typing.value = '  ';
      typing.focus();
      return;
    }
    sendKey(button.dataset.code, button.dataset.key, false, false, false, false);
  });
  // The system keyboard types into this field: what it types goes to the game
  // character by character, a deletion as Backspace. The two blanks give a
  // deletion something to delete.
  typing.addEventListener('input', () => {
    const value = typing.value;
    if (value.length < 2) sendKey('Backspace', 'Backspace', false, false, false, false);
    for (const ch of value.slice(2)) sendKey('', ch, false, false, false, false);
    typing.value = '  ';
  });
  typing.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      sendKey('Enter', 'Enter', false, false, false, false);
      canvas.focus();
    }
  });

  Object.assign(t, { wait, wakeUp, keyWait });
})();
