// The page in Firefox ESR, headless, driven over WebDriver BiDi: what the
// Chromium tests check that needs no Chromium-only protocol (the picture,
// a hand, the screen's words, reduced motion by the address, the sound
// control, a damaged folder, the closing screen's words, a phone's shape
// both ways up with the on-screen keys, the page opened as a file).
// Skipped, with one line saying so, where Firefox ESR is not installed.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  canvasPixels,
  expect,
  handSteps,
  kFirefox,
  kNow,
  kWebDir,
  launch,
  matchPhases,
  open,
  play,
  startServer,
  status,
  storedFiles,
  testFolder,
  waitForKeyWait,
} from './harness.mjs';

const skip = existsSync(kFirefox) ? false : `${kFirefox} is not installed (apt: firefox-esr)`;

let server;
let firefox;
before(async () => {
  if (skip) return;
  server = await startServer();
  firefox = await launch(null, 'firefox');
});
after(async () => {
  if (skip) return;
  await firefox.close();
  server.close();
});

// A page of its own context: its storage starts empty.
async function page(t, query = '', viewport = { width: 800, height: 520 }) {
  const context = await firefox.browser.createBrowserContext();
  t.after(() => context.close());
  return open(context, server.origin, `now=${kNow}${query}`, viewport);
}
const mirror = (p) => p.evaluate(() => [...document.querySelectorAll('#mirror li')].map((li) => li.textContent));
const live = (p) => p.evaluate(() => document.getElementById('announce').textContent);
const problems = (p) => p.evaluate(() => [...document.querySelectorAll('#problems li')].map((li) => li.textContent));

describe('Firefox ESR', { skip }, () => {
  test("the title is the shared rasterizer's picture, pixel for pixel", async (t) => {
    const expected = expect(testFolder(t, 'ff-title'), ['@title']).picture('title');
    const p = await page(t);
    const match = matchPhases(await canvasPixels(p), expected);
    assert.equal(match.differing, 0, `${match.differing} pixels differ`);
    assert.ok((await mirror(p)).includes('POKER PATCHWORK'));
  });

  test('a hand by keys, said in sentences, to the score sheet', async (t) => {
    const expected = expect(testFolder(t, 'ff-hand'), [...handSteps(), '@sheet']).picture('sheet');
    const p = await page(t);
    await play(p, ['Space']);
    let lines = await mirror(p);
    assert.equal(lines.filter((l) => /^box \d+: empty$/.test(l)).length, 25);
    const card = (words) => /^Card to place: (\w+ of \w+)\.$/.exec(words.find((l) => l.startsWith('Card to place')))[1];
    let toPlace = card(lines);
    for (let box = 1; box <= 24; box++) {
      await play(p, [`=${box}`, 'Enter']);
      lines = await mirror(p);
      const next = card(lines);
      assert.ok(lines.includes(`box ${box}: ${toPlace}`));
      assert.match(
        await live(p),
        new RegExp(`^${toPlace[0].toUpperCase()}${toPlace.slice(1)} in box ${box}\\. Next card: ${next}\\.`),
      );
      if (box === 3) {
        await play(p, ['=3', 'Enter']);
        assert.equal(await live(p), 'Box 3 is taken.');
      }
      toPlace = next;
    }
    await play(p, ['Space']);
    const shown = await canvasPixels(p);
    assert.equal(matchPhases(shown, expected).differing, 0, 'the score sheet');
    assert.match((await mirror(p)).join('\n'), /Total score: \d+\./);
    assert.deepEqual(p.errors, []);
  });

  test('?motion=reduced: the title appears whole at once', async (t) => {
    const reduced = await status(await page(t, '&motion=reduced'));
    const growing = await status(await page(t, '&motion=full'));
    assert.ok(reduced.draws <= 2, `${reduced.draws} draws`);
    assert.ok(growing.draws > 10, `${growing.draws} draws as the windows grow`);
  });

  test("the browser's reduced-motion setting: the title appears whole at once", async (t) => {
    const reducing = await launch(null, 'firefox', { 'ui.prefersReducedMotion': 1 });
    t.after(() => reducing.close());
    const p = await open(reducing.browser, server.origin, `now=${kNow}`);
    assert.equal(await p.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches), true);
    const s = await status(p);
    assert.ok(s.draws <= 2, `${s.draws} draws`);
  });

  test('the sound control is said, heard and kept', async (t) => {
    const p = await page(t);
    await play(p, ['Space']);
    await p.evaluate(() => {
      window.played = 0;
      const play = Module.talven.play;
      Module.talven.play = (...args) => {
        window.played++;
        play(...args);
      };
    });
    await play(p, ['=3', '=0', 'Enter']);
    assert.ok((await p.evaluate(() => window.played)) > 0, 'the refusal sounds');
    await p.select('#sound-choice', 'off');
    assert.equal(await p.evaluate(() => document.getElementById('sound-said').textContent), 'Sound off.');
    await p.evaluate(() => {
      window.played = 0;
    });
    await play(p, ['=3', '=0', 'Enter']);
    assert.equal(await p.evaluate(() => window.played), 0, 'off: nothing sounds');
    await p.reload();
    await waitForKeyWait(p, 0);
    assert.equal(await p.evaluate(() => document.getElementById('sound-choice').value), 'off');
  });

  test('a folder that is not base64 is set aside and a new table starts', async (t) => {
    const context = await firefox.browser.createBrowserContext();
    t.after(() => context.close());
    const p = await context.newPage();
    await p.setViewport({ width: 800, height: 520 });
    await p.evaluateOnNewDocument(() => {
      if (!sessionStorage.getItem('talven-test-stored')) {
        localStorage.setItem('talven-folder', '!!!not base64***');
        sessionStorage.setItem('talven-test-stored', '1');
      }
    });
    await p.goto(`${server.origin}/?now=${kNow}`);
    await waitForKeyWait(p, 0);
    await play(p, [...handSteps(), '=k', '=y', '=abc', 'Enter']);
    const said = await problems(p);
    assert.equal(said.length, 1);
    const key = /as "(talven-folder-damaged-[^"]+)"/.exec(said[0])[1];
    assert.equal(await p.evaluate((k) => localStorage.getItem(k), key), '!!!not base64***');
    assert.equal((await storedFiles(p))['TALVEN.HGH'].subarray(0, 3).toString('latin1'), 'abc');
  });

  test("the closing screen's words say where the table is", async (t) => {
    const p = await page(t);
    await play(p, ['Space', '=99', 'Enter']);
    assert.equal((await status(p)).ended, true);
    const words = await p.evaluate(() => document.getElementById('closing-words').textContent);
    assert.match(words, /in this browser's storage for this address, not in a folder/);
  });

  test("a phone's shape both ways up, with the on-screen keys", async (t) => {
    const side = await page(t, '&keys', { width: 844, height: 390 });
    const box = (p) =>
      p.evaluate(() => ({
        screen: document.getElementById('screen').getBoundingClientRect().toJSON(),
        keys: document.getElementById('touch-keys').getBoundingClientRect().toJSON(),
      }));
    const a = await box(side);
    assert.equal(Math.round(a.screen.height), 390, 'the whole height');
    assert.ok(a.keys.left >= a.screen.right, 'the keys beside the picture');
    const upright = await page(t, '&keys', { width: 390, height: 844 });
    const b = await box(upright);
    assert.equal(Math.round(b.screen.width), 390);
    const gap = b.keys.top - b.screen.bottom;
    assert.ok(gap >= 0 && gap <= 8, `${gap} px between the picture and the keys`);
  });

  test('opened as a file, the page says it must be served', async (t) => {
    const context = await firefox.browser.createBrowserContext();
    t.after(() => context.close());
    const p = await context.newPage();
    await p.goto(`file://${resolve(join(kWebDir, 'index.html'))}`);
    await p.waitForFunction(() => !document.getElementById('problems').hidden, { polling: 50 });
    assert.match((await problems(p)).join(' '), /must be served, not opened as a file.*make serve/);
  });
});
