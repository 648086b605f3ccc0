// The page's side of the browser host, first of its scripts (CMakeLists.txt
// lists them in order; host.cpp calls them through EM_JS as Module.talven.*).
// Each script adds its job to Module.talven: status.js what a test or a
// measurement reads, layout.js where the picture goes, screen.js the canvas
// and taps, keys.js the keys and the waits, audio.js the speaker, folder.js
// the folder in localStorage, locks.js the locks every tab sees, mirror.js
// the screen's words for screen readers, words.js the words under the screen
// and the way to a new run.
Module.talven = {
  // The page's progress.
  status: {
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
  },
  // Every tone the machine queued, with where it went on the audio clock.
  tones: [],
  params: new URLSearchParams(window.location.search),
};
