// The page's side of the browser host (host.cpp calls it through EM_JS): the
// screen's picture at the monitor's 4:3 shape, the keys, taps and the page's
// focus, the speaker on Web Audio, the folder in localStorage, the locks that
// every tab of the game sees, the on-screen keys, the screen's text for
// screen readers, the problems in words, and the way to a new run.
Module.talven = (() => {
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const problems = document.getElementById('problems');
  const mirror = document.getElementById('mirror');
  const announce = document.getElementById('announce');
  const newRun = document.getElementById('new-run');
  const touchKeys = document.getElementById('touch-keys');
  const typing = document.getElementById('typing');
  const context = canvas.getContext('2d', { alpha: false });
  const params = new URLSearchParams(window.location.search);
  const pixelPerfect = params.has('pixel-perfect');
  // The rasterizer's picture, dot for dot; the screen shows it scaled.
  const picture = document.createElement('canvas');
  picture.width = canvas.width;
  picture.height = canvas.height;
  const pictureContext = picture.getContext('2d', { alpha: false });

  // What a test or a measurement reads: the page's progress, and every tone
  // the machine queued with where it went on the audio clock.
  const status = {
    keyWaits: 0,
    waiting: false,
    runs: 1,
    ended: false,
    draws: 0,
    scale: 0,
    prescale: [1, 1],
    smooth: false,
    firstDrawMs: null,
    firstWaitMs: null,
    lastKeyMs: null,
    lastDrawMs: null,
    drawAfterKeyMs: null,
  };
  const tones = [];

  // --- The screen ---------------------------------------------------------------

  // Where the picture goes and how it is scaled, on the device's pixels, as
  // the window does it (hosts/window/layout.h): the largest 4:3 rectangle
  // that fits the room above the bar, the picture first scaled by whole
  // numbers dot for dot, then by one smooth (bilinear) step to the rectangle:
  // crisp edges, every row of a glyph within a pixel of its height. The whole
  // numbers are those nearest the rectangle's size, so that the smooth step
  // stays between 3/4 and 3/2 and every dot keeps a pixel mostly its own (at
  // 1.93 times, a step from the dots themselves would smear a one-dot line
  // half and half over two pixels). The
  // screen's canvas has the rectangle's device pixels, so the browser scales
  // nothing itself. ?pixel-perfect shows the dots as squares, the largest
  // whole number of device pixels each. A room smaller than the dots gets the
  // picture scaled down to fit.
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d', { alpha: false });
  let nx = 1;
  let ny = 1;
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.max(1, Math.floor(window.innerWidth * ratio));
    const roomHeight = Math.max(1, Math.floor((window.innerHeight - bar.offsetHeight) * ratio));
    const w = picture.width;
    const h = picture.height;
    let width;
    let height;
    if (pixelPerfect) {
      const fit = Math.min(roomWidth / w, roomHeight / h);
      const n = fit >= 1 ? Math.floor(fit) : fit;
      width = Math.max(1, Math.floor(w * n));
      height = Math.max(1, Math.floor(h * n));
      nx = Math.max(1, Math.floor(n));
      ny = nx;
    } else {
      if (roomWidth * 3 >= roomHeight * 4) {
        height = roomHeight;
        width = Math.floor((roomHeight * 4) / 3);
      } else {
        width = roomWidth;
        height = Math.floor((roomWidth * 3) / 4);
      }
      width = Math.max(1, width);
      height = Math.max(1, height);
      nx = Math.max(1, Math.round(width / w));
      ny = Math.max(1, Math.round(height / h));
    }
    status.scale = width / w;
    status.prescale = [nx, ny];
    status.smooth = nx * w !== width || ny * h !== height;
    if (
      canvas.width !== width ||
      canvas.height !== height ||
      prescaled.width !== w * nx ||
      prescaled.height !== h * ny
    ) {
      canvas.width = width;
      canvas.height = height;
      prescaled.width = w * nx;
      prescaled.height = h * ny;
      prescaledContext.imageSmoothingEnabled = false;
      show(0, 0, w, h);
    }
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    canvas.style.left = `${Math.floor((roomWidth - width) / 2) / ratio}px`;
    canvas.style.top = `${Math.floor((roomHeight - height) / 2) / ratio}px`;
  }
  window.addEventListener('resize', layout);

  // The picture's rectangle x, y, w, h (dots) onto the screen: whole dots
  // into the prescaled picture, then the part of the screen they reach.
  function show(x, y, w, h) {
    prescaledContext.drawImage(picture, x, y, w, h, x * nx, y * ny, w * nx, h * ny);
    if (!status.smooth) {
      context.imageSmoothingEnabled = false;
      context.drawImage(prescaled, x * nx, y * ny, w * nx, h * ny, x * nx, y * ny, w * nx, h * ny);
      return;
    }
    // A screen pixel blends the prescaled pixels around it: the rectangle
    // one prescaled pixel wider on every side, drawn clipped from the whole
    // picture so that it is what a whole redraw gives.
    const sx = canvas.width / prescaled.width;
    const sy = canvas.height / prescaled.height;
    const left = Math.max(0, Math.floor((x * nx - 1) * sx));
    const top = Math.max(0, Math.floor((y * ny - 1) * sy));
    const right = Math.min(canvas.width, Math.ceil(((x + w) * nx + 1) * sx));
    const bottom = Math.min(canvas.height, Math.ceil(((y + h) * ny + 1) * sy));
    context.save();
    context.beginPath();
    context.rect(left, top, right - left, bottom - top);
    context.clip();
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low'; // bilinear
    context.drawImage(prescaled, 0, 0, canvas.width, canvas.height);
    context.restore();
  }

  function draw(pixels, width, height, x, y, w, h) {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    if (picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
      layout();
    }
    pictureContext.putImageData(new ImageData(bytes, width, height), 0, 0, x, y, w, h);
    show(x, y, w, h);
    status.draws++;
    status.lastDrawMs = performance.now();
    if (status.firstDrawMs === null) status.firstDrawMs = status.lastDrawMs;
    if (status.drawAfterKeyMs === null && status.lastKeyMs !== null) status.drawAfterKeyMs = status.lastDrawMs;
  }

  // A tap or a click on the screen is the keys a finger would press there
  // (hosts/common/tap.h): the cell under it goes to the program.
  canvas.addEventListener('click', (event) => {
    if (status.ended) return;
    startAudio();
    const r = canvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - r.left) / r.width) * 80);
    const row = Math.floor(((event.clientY - r.top) / r.height) * 25);
    if (column < 0 || column >= 80 || row < 0 || row >= 25) return;
    Module._web_tap(row, column);
    status.lastKeyMs = performance.now();
    status.drawAfterKeyMs = null;
    if (wake) wake();
  });

  // --- The screen's text ----------------------------------------------------------

  // The 25 rows for a screen reader to read at will, and what changed for it
  // to say at once: the card to place, the score, a question. The game's
  // refusal of a key (a box taken, a number out of range) is one short high
  // tone, which a reader cannot hear for the sound: it is said in words.
  let sounded = []; // the tones since the program last waited for a key
  function screenText(rows, changed) {
    mirror.textContent = rows;
    announce.textContent = changed;
  }
  function refused() {
    const refusal = sounded.length === 1 && Math.abs(sounded[0] - 1976) < 20;
    sounded = [];
    if (!refusal) return;
    // Said again when said twice in a row: a live region tells only a change.
    announce.textContent = announce.textContent === 'Refused.' ? 'Refused again.' : 'Refused.';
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
    refused();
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
  let squares = new Map(); // the audio context's square waves, by their odd harmonics
  let closeTimer = 0;
  let silentFrom = 0; // the audio clock's time when the last tone ends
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
      wave = audio.createPeriodicWave(real, imag, { disableNormalization: true });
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
    closeTimer = setTimeout(
      () => {
        if (!audio) return;
        if (audio.currentTime < silentFrom) {
          closeLater();
          return;
        }
        audio.close();
        audio = null;
      },
      Math.max(0, (silentFrom - (audio ? audio.currentTime : 0)) * 1000) + 2000,
    );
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

  const kToneLog = 10000; // the latest tones, so that a long session stays small
  function logTone(freqHz, durationUs, startUs, melodyStart, clockUs, audioNow, at) {
    if (freqHz > 0) sounded.push(freqHz);
    if (tones.length === kToneLog) tones.shift();
    tones.push({
      freqHz,
      durationUs,
      startUs,
      melodyStart: melodyStart !== 0,
      clockUs,
      audioNow,
      at: at >= 0 ? at : null,
      keyWaits: status.keyWaits,
    });
  }

  // --- The folder in localStorage ---------------------------------------------

  // The folder's bytes (folder_disk.h) in one item, written and read at once:
  // nothing asynchronous stands between the program's save and the stored
  // bytes, so what a page that is going away saves is kept. Every tab of the
  // address shares it. Site data cleared while the page is open takes the
  // item away: the next read or write finds it gone and says so.
  const kFolder = 'talven-folder';
  let folderKnown = false; // this page has read or stored a folder
  let folderBytes = null;
  function storage() {
    try {
      return window.localStorage ? 0 : 1;
    } catch {
      return 1;
    }
  }
  const kCleared = "The browser's storage for this page was cleared while the game was open: ";
  function folderSize() {
    let text;
    try {
      text = localStorage.getItem(kFolder);
    } catch (error) {
      message(`This browser did not let the page read its files (${error.message}).`);
      return -1;
    }
    if (text === null) {
      if (folderKnown) message(`${kCleared}the all-time table starts anew.`);
      folderKnown = false;
      folderBytes = new Uint8Array(0);
      return 0;
    }
    folderKnown = true;
    folderBytes = Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
    return folderBytes.length;
  }
  function folderRead(pointer) {
    HEAPU8.set(folderBytes, pointer);
    folderBytes = null;
  }
  function folderWrite(pointer, size) {
    let text = '';
    for (const byte of HEAPU8.subarray(pointer, pointer + size)) text += String.fromCharCode(byte);
    try {
      if (folderKnown && localStorage.getItem(kFolder) === null) {
        message(`${kCleared}the table is stored again as this page held it.`);
      }
      localStorage.setItem(kFolder, btoa(text));
      folderKnown = true;
    } catch (error) {
      message(`This browser did not keep the all-time table (${error.message}).`);
    }
  }

  // The folder as an earlier version of the page kept it: in IndexedDB (its
  // database /talven), and files saved as a page went away in localStorage
  // beside it. Taken over once, at the first visit of this version.
  const kOldPending = 'talven-file:';
  async function takeOver() {
    try {
      if (localStorage.getItem(kFolder) !== null || localStorage.getItem('talven-taken-over') !== null) return;
    } catch {
      return;
    }
    const files = new Map(); // name -> { mtime, bytes }
    try {
      const known = indexedDB.databases ? (await indexedDB.databases()).some((d) => d.name === '/talven') : true;
      if (known) {
        const db = await new Promise((resolve, reject) => {
          const open = indexedDB.open('/talven');
          open.onupgradeneeded = () => open.transaction.abort();
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
        if (db.objectStoreNames.contains('FILE_DATA')) {
          const entries = await new Promise((resolve, reject) => {
            const found = [];
            const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
            cursor.onsuccess = () => {
              const c = cursor.result;
              if (!c) {
                resolve(found);
                return;
              }
              found.push([c.key, c.value]);
              c.continue();
            };
            cursor.onerror = () => reject(cursor.error);
          });
          // (No destructuring in these loops: the build's minifier drops it.)
          for (const entry of entries) {
            const path = String(entry[0]);
            const value = entry[1];
            if (value.contents && path.startsWith('/talven/')) {
              files.set(path.slice(8), {
                mtime: new Date(value.timestamp).getTime(),
                bytes: new Uint8Array(value.contents),
              });
            }
          }
        }
        db.close();
      }
    } catch (error) {
      console.warn('talven: the files of an earlier version were not found:', error);
    }
    for (const key of Object.keys(localStorage).filter((k) => k.startsWith(kOldPending))) {
      try {
        const { mtime, data } = JSON.parse(localStorage.getItem(key));
        const name = key.slice(kOldPending.length).replace(/^\/talven\//, '');
        if (!files.has(name) || files.get(name).mtime < mtime) {
          files.set(name, { mtime, bytes: Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0)) });
        }
      } catch {
        // not a file
      }
    }
    if (files.size > 0 && localStorage.getItem(kFolder) === null) {
      // As FolderBytes writes it: version 1, then flags, name, content.
      const parts = [1];
      const number = (value, count) => {
        for (let i = 0; i < count; i++) parts.push((value >>> (8 * i)) & 255);
      };
      for (const name of [...files.keys()].sort()) {
        const bytes = files.get(name).bytes;
        const nameBytes = [...name].map((ch) => ch.charCodeAt(0) & 255);
        parts.push(0);
        number(nameBytes.length, 2);
        parts.push(...nameBytes);
        number(bytes.length, 4);
        parts.push(...bytes);
      }
      localStorage.setItem(kFolder, btoa(String.fromCharCode(...parts)));
    }
    for (const key of Object.keys(localStorage).filter((k) => k.startsWith(kOldPending))) localStorage.removeItem(key);
    localStorage.setItem('talven-taken-over', '1');
  }
  // Started at once, beside the module's loading; the program waits for it
  // only if its first look at the folder comes first.
  let takenOver = false;
  const takingOver = takeOver().finally(() => {
    takenOver = true;
  });
  function folderReady() {
    return takenOver;
  }
  function folderWait() {
    return takingOver;
  }

  // --- Locks across tabs --------------------------------------------------------

  // One Web Lock for each open that takes one, held until its handle is closed;
  // the browser gives the locks of a closed tab back by itself. Without Web
  // Locks (an address that is not secure) the locks hold within this tab only.
  const held = new Map();
  const local = new Map(); // name -> { exclusive, count }, when there are no Web Locks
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
      navigator.locks
        .request(`talven-file:${name}`, { mode: exclusive ? 'exclusive' : 'shared', ifAvailable: true }, (granted) => {
          if (!granted) {
            resolve(0);
            return undefined;
          }
          return new Promise((release) => {
            held.set(id, release);
            resolve(id);
          });
        })
        .catch(() => resolve(0));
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

  // A problem in words, under the screen: each once.
  function message(text) {
    if ([...problems.children].some((item) => item.textContent === text)) return;
    const item = document.createElement('li');
    item.textContent = text;
    problems.append(item);
    problems.hidden = false;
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

  // Kept for the next visit, which then starts with no network.
  window.addEventListener('load', () => {
    if (navigator.serviceWorker) navigator.serviceWorker.register('sw.js').catch(() => {});
  });

  layout();
  return {
    status,
    tones,
    picture,
    draw,
    wait,
    keyWait,
    audioNow,
    audioRate,
    play,
    logTone,
    storage,
    lock,
    unlock,
    folderReady,
    folderWait,
    folderSize,
    folderRead,
    folderWrite,
    message,
    screenText,
    runEnded,
  };
})();
