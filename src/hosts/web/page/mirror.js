// The screen in words for screen readers (speech.js decides the words): the
// mirror to read at will, line by line, and the live region, which says what
// changed (a card placed and the next one, the score, a question). The
// game's refusal of a key (a box taken, a number out of range) is one short
// high tone, which a reader cannot hear for the sound: it is said in words.
(() => {
  const t = Module.talven;
  const speech = t.speech;
  const mirror = document.getElementById('mirror');
  const announce = document.getElementById('announce');
  let shown = null; // the screen's characters as last told
  let waited = null; // and as they were at the last key wait
  let tones = []; // the tones since the program last waited for a key
  function say(text) {
    // Said again when said twice in a row: a live region tells only a change.
    announce.textContent = text !== '' && announce.textContent === text ? `${text} (again)` : text;
  }
  function screenText(cells) {
    const chars = new Uint8Array(2000);
    for (let i = 0; i < 2000; i++) chars[i] = cells[2 * i];
    const items = speech.screenLines(chars).map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    });
    mirror.replaceChildren(...items);
    say(speech.changeWords(shown, chars));
    shown = chars;
  }
  function sounded(freqHz) {
    if (freqHz > 0) tones.push(freqHz);
  }
  function refused() {
    const refusal = tones.length === 1 && Math.abs(tones[0] - 1976) < 20;
    tones = [];
    if (refusal) say(speech.refusalWords(waited, shown));
    waited = shown;
  }
  Object.assign(t, { screenText, sounded, refused });
})();
