// The page's side of the browser host, first of its scripts (CMakeLists.txt
// lists them in order; host.cpp calls them through EM_JS as Module.talven.*).
// Each script adds its job to Module.talven: status.js what a test or a
// measurement reads, layout.js where the picture goes, screen.js the canvas
// and taps, words.js the words under the screen, speech.js the screen in
// sentences and mirror.js where a screen reader finds them, audio.js the
// speaker and sound.js its control, keys.js the keys and the waits,
// folder.js the folder in localStorage, locks.js the locks every tab sees,
// run.js the end of a run and the way to a new one.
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
    waitMs: -1, // the last wait's timeout (-1: until a key)
    timerFires: 0, // the waits that ended by their timeout
    drawMs: 0, // the time spent in draw()
  },
  // Every tone the machine queued, with where it went on the audio clock.
  tones: [],
  params: new URLSearchParams(window.location.search),
};
