// The page's side of the browser host (host.cpp calls it through EM_JS): the
// canvas and its whole-number scale, the keys and the page's focus, the
// speaker on Web Audio, the folder in IndexedDB, the locks that every tab of
// the game sees, the on-screen keys, and the way to a new run.
Module.talven = (() => {
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const messageLine = document.getElementById('message');
  const newRun = document.getElementById('new-run');
  const touchKeys = document.getElementById('touch-keys');
  const typing = document.getElementById('typing');
  const context = canvas.getContext('2d', { alpha: false });
  const params = new URLSearchParams(window.location.search);

  // What a test or a measurement reads: the page's progress, and every tone
  // the machine queued with where it went on the audio clock.
  const status = {
    keyWaits: 0, waiting: false, runs: 1, ended: false, draws: 0, scale: 0,
    firstDrawMs: null, firstWaitMs: null, lastKeyMs: null, lastDrawMs: null, drawAfterKeyMs: null,
  };
  const tones = [];

  // --- The canvas ---------------------------------------------------------------

  // The largest whole number of device pixels per pixel that fits the window
  // above the bar, placed on whole device pixels so that every pixel of the
  // screen gets the same square of them. A window too small for one device
  // pixel a pixel gets the screen scaled down to fit.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.floor(window.innerWidth * ratio);
    const roomHeight = Math.floor((window.innerHeight - bar.offsetHeight) * ratio);
    const fit = Math.min(roomWidth / canvas.width, roomHeight / canvas.height);
    const scale = fit >= 1 ? Math.floor(fit) : fit;
    const width = Math.floor(canvas.width * scale);
    const height = Math.floor(canvas.height * scale);
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    canvas.style.left = `${Math.floor((roomWidth - width) / 2) / ratio}px`;
    canvas.style.top = `${Math.floor((roomHeight - height) / 2) / ratio}px`;
    status.scale = scale;
  }
  window.addEventListener('resize', layout);

  function draw(pixels, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0, x, y, w, h);
    status.draws++;
    status.lastDrawMs = performance.now();
    if (status.firstDrawMs === null) status.firstDrawMs = status.lastDrawMs;
    if (status.drawAfterKeyMs === null && status.lastKeyMs !== null) status.drawAfterKeyMs = status.lastDrawMs;
  }

  // --- Waiting ------------------------------------------------------------------

  let wake = null;
  function wait(timeoutMs) {
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => {
        wake = null;
        clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
    });
  }

  function keyWait(waiting) {
    status.waiting = waiting !== 0;
    if (!status.waiting) return;
    status.keyWaits++;
    if (status.firstWaitMs === null) status.firstWaitMs = performance.now();
  }

  // --- Keys ---------------------------------------------------------------------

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
      if (wake) wake();
    }
    return used;
  }

  document.addEventListener('keydown', (event) => {
    startAudio();
    if (event.isComposing || event.target === typing || status.ended) return;
    if (sendKey(event.code, event.key, event.shiftKey, event.ctrlKey, event.altKey, event.metaKey)) {
      event.preventDefault();
    }
  });

  // The page keeps the focus: whatever else took it gives it back, except the
  // new-run button and the field that raises a touch keyboard.
  function focusScreen() {
    if (document.activeElement !== typing && document.activeElement !== newRun) canvas.focus();
  }
  canvas.addEventListener('blur', () => setTimeout(focusScreen, 0));
  window.addEventListener('focus', focusScreen);
  canvas.focus();

  // --- The on-screen keys -------------------------------------------------------

  // Shown where there is no keyboard (a touch screen alone), or with ?keys.
  const coarse = window.matchMedia('(pointer: coarse)').matches && !window.matchMedia('(any-pointer: fine)').matches;
  if (coarse || params.has('keys')) touchKeys.hidden = false;
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    event.preventDefault();
    startAudio();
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

  // --- The speaker --------------------------------------------------------------

  // Browsers let a page sound only after a key or a touch: the first one
  // allows it, and tones queued before it stay silent. Two seconds after the
  // last tone the audio context is closed, so that a page waiting for a key
  // keeps no audio thread busy; the next tone opens a new one, on a clock of
  // its own, to which the tones are aligned afresh.
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  let allowed = false;
  let audio = null;
  let squares = new Map();  // the audio context's square waves, by their odd harmonics
  let closeTimer = 0;
  let silentFrom = 0;  // the audio clock's time when the last tone ends
  function openAudio() {
    if (!audio) {
      audio = new AudioContext();
      squares = new Map();
      silentFrom = 0;
    }
    if (audio.state === 'suspended') audio.resume();
  }
  // The square wave as the sum of its first oddHarmonics odd harmonics, 4/(n pi)
  // each, unnormalised: the wave every speaker of the game sounds, so that the
  // gain is its level as on the sound card.
  function square(oddHarmonics) {
    let wave = squares.get(oddHarmonics);
    if (!wave) {
      const size = 2 * oddHarmonics + 1;
      const real = new Float32Array(size);
      const imag = new Float32Array(size);
      for (let n = 1; n < size; n += 2) imag[n] = 4 / (n * Math.PI);
      wave = audio.createPeriodicWave(real, imag, {disableNormalization: true});
      squares.set(oddHarmonics, wave);
    }
    return wave;
  }
  function startAudio() {
    if (!AudioContext || allowed) return;
    allowed = true;
    openAudio();
    closeLater();
  }
  function closeLater() {
    clearTimeout(closeTimer);
    closeTimer = setTimeout(() => {
      if (!audio) return;
      if (audio.currentTime < silentFrom) {
        closeLater();
        return;
      }
      audio.close();
      audio = null;
    }, Math.max(0, (silentFrom - (audio ? audio.currentTime : 0)) * 1000) + 2000);
  }
  window.addEventListener('pointerdown', startAudio);

  function audioNow() {
    if (!allowed) return -1;
    openAudio();
    return audio.currentTime;
  }

  function audioRate() {
    return audio ? audio.sampleRate : 48000;
  }

  function play(hz, start, duration, gain, oddHarmonics) {
    openAudio();
    silentFrom = Math.max(silentFrom, start + duration);
    closeLater();
    const oscillator = audio.createOscillator();
    oscillator.setPeriodicWave(square(oddHarmonics));
    oscillator.frequency.value = hz;
    const level = audio.createGain();
    level.gain.value = gain;
    oscillator.connect(level).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + duration);
  }

  const kToneLog = 10000;  // the latest tones, so that a long session stays small
  function logTone(freqHz, durationUs, startUs, melodyStart, clockUs, audioNow, at) {
    if (tones.length === kToneLog) tones.shift();
    tones.push({
      freqHz, durationUs, startUs, melodyStart: melodyStart !== 0, clockUs, audioNow, at: at >= 0 ? at : null,
      keyWaits: status.keyWaits,
    });
  }

  // --- The folder in IndexedDB --------------------------------------------------

  let stored = false;
  function sync(populate) {
    if (!stored) return Promise.resolve(1);
    return new Promise((resolve) => {
      FS.syncfs(populate, (error) => {
        if (error) console.warn('talven: the browser did not keep the files:', error);
        resolve(error ? 1 : 0);
      });
    });
  }
  // The page is going away, and no callback of IndexedDB may come before it
  // has: its files go to localStorage, which keeps them at once, and the next
  // page to bring its folder up to date (this page reloaded, or another tab)
  // takes them from there into IndexedDB, where they are newer than its copy.
  const kPending = 'talven-file:';
  function saveNow() {
    try {
      for (const name of FS.readdir('/talven')) {
        const path = `/talven/${name}`;
        const stat = FS.stat(path);
        if (!FS.isFile(stat.mode)) continue;
        let text = '';
        for (const byte of FS.readFile(path)) text += String.fromCharCode(byte);
        localStorage.setItem(kPending + path, JSON.stringify({ mtime: stat.mtime.getTime(), data: btoa(text) }));
      }
    } catch (error) {
      console.warn('talven: the browser did not keep the files:', error);
    }
  }
  async function takePending() {
    let keys = [];
    try {
      keys = Object.keys(localStorage).filter((key) => key.startsWith(kPending));
    } catch {
      return;
    }
    let taken = false;
    for (const key of keys) {
      const path = key.slice(kPending.length);
      const { mtime, data } = JSON.parse(localStorage.getItem(key));
      let ours = -1;
      try {
        ours = FS.stat(path).mtime.getTime();
      } catch {
        // not in the folder
      }
      if (mtime > ours) {
        FS.writeFile(path, Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0)));
        FS.utime(path, mtime, mtime);
        taken = true;
      }
    }
    if (taken && (await sync(false)) !== 0) return;  // kept until IndexedDB has them
    for (const key of keys) localStorage.removeItem(key);
  }
  async function load() {
    const failed = await sync(true);
    if (stored) await takePending();
    return failed;
  }
  async function mount() {
    FS.mkdir('/talven');
    FS.chdir('/talven');
    if (typeof indexedDB === 'undefined') return 1;
    FS.mount(IDBFS, {}, '/talven');
    stored = true;
    return load();
  }

  // --- Locks across tabs --------------------------------------------------------

  // One Web Lock for each open that takes one, held until its handle is closed;
  // the browser gives the locks of a closed tab back by itself. Without Web
  // Locks (an address that is not secure) the locks hold within this tab only.
  const held = new Map();
  const local = new Map();  // name -> { exclusive, count }, when there are no Web Locks
  let nextLock = 1;
  function lock(name, exclusive) {
    const id = nextLock++;
    if (!navigator.locks) {
      const entry = local.get(name);
      if (entry && (entry.exclusive || exclusive)) return Promise.resolve(0);
      local.set(name, { exclusive, count: entry ? entry.count + 1 : 1 });
      held.set(id, () => {
        const e = local.get(name);
        if (--e.count === 0) local.delete(name);
      });
      return Promise.resolve(id);
    }
    return new Promise((resolve) => {
      navigator.locks.request(`talven-file:${name}`, { mode: exclusive ? 'exclusive' : 'shared', ifAvailable: true },
        (granted) => {
          if (!granted) {
            resolve(0);
            return undefined;
          }
          return new Promise((release) => {
            held.set(id, release);
            resolve(id);
          });
        }).catch(() => resolve(0));
    });
  }
  function unlock(id) {
    const release = held.get(id);
    held.delete(id);
    if (release) release();
  }

  // A reload or a closed tab in the middle of a run keeps what quitting keeps.
  window.addEventListener('pagehide', (event) => {
    if (!event.persisted) Module._web_page_closing();
  });

  // --- The end of a run ---------------------------------------------------------

  function message(text) {
    messageLine.textContent = text;
    messageLine.hidden = false;
    layout();
  }

  function runEnded() {
    status.ended = true;
    newRun.hidden = false;
    layout();
    newRun.focus();
    return new Promise((resolve) => {
      newRun.onclick = () => {
        newRun.onclick = null;
        newRun.hidden = true;
        status.ended = false;
        status.runs++;
        layout();
        canvas.focus();
        resolve();
      };
    });
  }

  layout();
  return {
    status, tones, draw, wait, keyWait, audioNow, audioRate, play, logTone, mount, lock, unlock, message, runEnded,
    load, save: () => sync(false), saveNow,
  };
})();
