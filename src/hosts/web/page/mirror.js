// The screen's text for screen readers: the 25 rows to read at will, and
// what changed for a reader to say at once (the card to place, the score, a
// question). The game's refusal of a key (a box taken, a number out of
// range) is one short high tone, which a reader cannot hear for the sound:
// it is said in words.
(() => {
  const t = Module.talven;
  const mirror = document.getElementById('mirror');
  const announce = document.getElementById('announce');
  let tones = []; // the tones since the program last waited for a key
  function screenText(rows, changed) {
    mirror.textContent = rows;
    announce.textContent = changed;
  }
  function sounded(freqHz) {
    if (freqHz > 0) tones.push(freqHz);
  }
  function refused() {
    const refusal = tones.length === 1 && Math.abs(tones[0] - 1976) < 20;
    tones = [];
    if (!refusal) return;
    // Said again when said twice in a row: a live region tells only a change.
    announce.textContent = announce.textContent === 'Refused.' ? 'Refused again.' : 'Refused.';
  }
  Object.assign(t, { screenText, sounded, refused });
})();
