// The page's speaker as loud as the sound card's: the page's own Web Audio
// graph rendered in headless chromium, offline (an OfflineAudioContext in the
// place of the page's AudioContext), against the level the headless host's
// synthesizer gives the same tone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { expect, kNow, launch, play, startServer, testFolder, waitForKeyWait } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server.close());

const kRate = 48000;

// Before the page's script: every audio context it opens renders offline, at
// 48 kHz like the expectations, into a buffer the test reads. The page's
// closing and resuming of its context do nothing to an offline one.
function offlineAudio(rate) {
  class Offline extends OfflineAudioContext {
    constructor() {
      super(1, rate * 2, rate);
      window.offlineContexts.push(this);
    }
    resume() {
      return Promise.resolve();
    }
    close() {
      return Promise.resolve();
    }
  }
  window.offlineContexts = [];
  window.AudioContext = Offline;
}

// The RMS in dB of what the context rendered, over the sound in it.
async function renderedLevelDb(page) {
  return page.evaluate(async () => {
    const data = (await window.offlineContexts[0].startRendering()).getChannelData(0);
    let first = -1,
      last = -1;
    for (let i = 0; i < data.length; i++) {
      if (Math.abs(data[i]) > 1e-6) {
        if (first < 0) first = i;
        last = i;
      }
    }
    if (first < 0) return null;
    let sum = 0;
    for (let i = first; i <= last; i++) sum += data[i] * data[i];
    return 10 * Math.log10(sum / (last - first + 1));
  });
}

for (const [name, query] of [
  ['the default volume', ''],
  ['volume 100', '&volume=100'],
  ['volume 20', '&volume=20'],
]) {
  test(`the refusal beep at ${name} is as loud as the sound card's, within 0.1 dB`, async (t) => {
    const folder = testFolder(t, 'level');
    const chromium = await launch();
    t.after(() => chromium.close());
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(offlineAudio, kRate);
    await page.goto(`${server.origin}/?now=${kNow}${query}`);
    await waitForKeyWait(page, 0);

    // Box 30 is refused with "L20B": a B for 87.5 ms, then a rest.
    const steps = ['Space', '=30', 'Enter'];
    const volume = query ? [`--volume=${query.split('=')[1]}`] : [];
    const expected = expect(folder, steps, volume).tones;
    await play(page, steps);
    const tones = await page.evaluate(() => Module.talven.tones);
    assert.equal(tones.length, 2);
    assert.equal(tones[0].freqHz, 1976);
    assert.notEqual(tones[0].at, null, 'the beep was scheduled');

    const page_db = await renderedLevelDb(page);
    const card_db = expected[0].levelDb;
    t.diagnostic(`page ${page_db.toFixed(3)} dB, sound card ${card_db.toFixed(3)} dB`);
    assert.ok(Math.abs(page_db - card_db) <= 0.1, `the page's beep is ${(page_db - card_db).toFixed(2)} dB off`);
  });
}
