// The coach under the screen: after a hand, its words are those of the
// native rating of the same hand at the same seed, under the screen and never
// on it, in a polite live region; turned off by the address or by its
// checkbox (kept for the next visit), no worker is started and nothing said;
// the same words in Firefox ESR; a module that does not load said in words.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  handSteps,
  kFirefox,
  kNow,
  kWebDir,
  launch,
  open,
  play,
  startServer,
  temporaryFolder,
  waitForKeyWait,
} from './harness.mjs';
import { serve } from './serve.mjs';
import puppeteer from 'puppeteer-core';

const kCoachExpect = resolve(process.env.TALVEN_WEB_COACH_EXPECT ?? 'build/release/tests/talven_web_coach_expect');
// A hand, then past its score sheet: the page hands it to the coach.
const kSteps = [...handSteps(), 'Space'];

let server;
let chromium;
before(async () => {
  server = await startServer();
  chromium = await launch();
});
after(async () => {
  await chromium.close();
  server.close();
});

async function context(t) {
  const c = await chromium.browser.createBrowserContext();
  t.after(() => c.close());
  return c;
}

// How many workers the coach started.
const workers = (page) => page.evaluate(() => talvenCoach.status.workers);

// Until the coach has rated rated hands; its words then.
async function coachWords(page, rated) {
  await page.waitForFunction(
    (n) => talvenCoach.status.rated >= n || talvenCoach.status.error,
    { timeout: 300000 },
    rated,
  );
  return page.evaluate(() => ({
    error: talvenCoach.status.error,
    ms: talvenCoach.status.ms,
    sentences: [...document.querySelectorAll('#coach-words p')].map((p) => p.textContent),
  }));
}

describe('the coach', () => {
  test('after a hand, the native rating of the same hand in words under the screen', async (t) => {
    const expected = JSON.parse(execFileSync(kCoachExpect, [`--now=${kNow}`, ...kSteps], { encoding: 'utf8' }));
    assert.equal(expected.length, 1, 'the keys play one hand');
    assert.ok(expected[0].sentences.length >= 3);

    const page = await open(await context(t), server.origin, `now=${kNow}`);
    assert.equal(await workers(page), 0, 'nothing of the coach is loaded before a hand is to be rated');
    await play(page, kSteps);
    const words = await coachWords(page, 1);
    assert.equal(words.error, null);
    assert.deepEqual(words.sentences, expected[0].sentences);
    t.diagnostic(`the worker rated the hand in ${Math.round(words.ms)} ms`);

    const place = await page.evaluate(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const coach = document.getElementById('coach-words');
      const box = coach.getBoundingClientRect();
      return {
        below: box.top >= screen.bottom - 0.5,
        shown: box.height > 0 && getComputedStyle(coach).visibility !== 'hidden',
        live: coach.getAttribute('aria-live'),
        mirror: document.getElementById('mirror').textContent,
        about: document.getElementById('about').textContent,
        checked: document.getElementById('coach-on').checked,
      };
    });
    assert.ok(place.below, 'the words are under the screen');
    assert.ok(place.shown);
    assert.equal(place.live, 'polite');
    assert.ok(!place.mirror.includes('expert'), "the screen's own text carries none of it");
    assert.match(place.about, /coach/);
    assert.ok(place.checked);
    assert.deepEqual(page.errors, []);
  });

  test('?coach=off: no worker and nothing said; the checkbox turns it on and rates the last hand', async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}&coach=off`);
    await play(page, kSteps);
    const off = await page.evaluate(() => ({
      hands: talvenCoach.status.hands,
      words: document.getElementById('coach-words').textContent,
      checked: document.getElementById('coach-on').checked,
    }));
    assert.equal(off.hands, 1, 'the hand was handed over');
    assert.equal(off.words, '');
    assert.equal(off.checked, false);
    assert.equal(await workers(page), 0);

    await page.click('#coach-on');
    const words = await coachWords(page, 1);
    assert.equal(words.error, null);
    assert.ok(words.sentences[0].startsWith('Your total is'));
    assert.deepEqual(page.errors, []);
  });

  test('turned off by its checkbox: kept for the next visit, and nothing said after a hand', async (t) => {
    const c = await context(t);
    const first = await open(c, server.origin, `now=${kNow}`);
    await first.click('#coach-on');
    assert.equal(await first.evaluate(() => localStorage.getItem('talven-coach')), 'off');
    await first.close();

    const page = await open(c, server.origin, `now=${kNow}`);
    assert.equal(await page.evaluate(() => document.getElementById('coach-on').checked), false);
    await play(page, kSteps);
    const after = await page.evaluate(() => ({
      hands: talvenCoach.status.hands,
      words: document.getElementById('coach-words').textContent,
    }));
    assert.equal(after.hands, 1);
    assert.equal(after.words, '');
    assert.equal(await workers(page), 0);
    assert.deepEqual(page.errors, []);
  });

  test(
    'in Firefox ESR too, the same words',
    { skip: !existsSync(kFirefox) && 'firefox-esr not installed' },
    async (t) => {
      const expected = JSON.parse(execFileSync(kCoachExpect, [`--now=${kNow}`, ...kSteps], { encoding: 'utf8' }));
      const profile = temporaryFolder('firefox');
      const firefox = await puppeteer.launch({
        browser: 'firefox',
        executablePath: kFirefox,
        headless: true,
        userDataDir: profile,
      });
      t.after(async () => {
        await firefox.close();
        rmSync(profile, { recursive: true, force: true });
      });
      const page = await firefox.newPage();
      await page.setViewport({ width: 800, height: 520 });
      await page.goto(`${server.origin}/?now=${kNow}`);
      await waitForKeyWait(page, 0);
      // Firefox's driver knows the space bar by its character.
      await play(page, kSteps, {}, (p, key) => p.keyboard.press(key === 'Space' ? ' ' : key));
      const words = await coachWords(page, 1);
      assert.equal(words.error, null);
      assert.deepEqual(words.sentences, expected[0].sentences);
      t.diagnostic(`Firefox's worker rated the hand in ${Math.round(words.ms)} ms`);
    },
  );

  test('a module that does not load: said in words, and the game goes on', async (t) => {
    const site = temporaryFolder('no-coach');
    t.after(() => rmSync(site, { recursive: true, force: true }));
    cpSync(kWebDir, site, { recursive: true });
    rmSync(join(site, 'talven-coach.wasm'));
    const broken = await serve(site, 0);
    t.after(() => broken.close());
    const page = await open(await context(t), `http://127.0.0.1:${broken.address().port}`, `now=${kNow}`);
    await play(page, kSteps);
    const words = await coachWords(page, 1);
    assert.notEqual(words.error, null);
    assert.deepEqual(words.sentences, []);
    assert.equal(
      await page.evaluate(() => document.getElementById('coach-state').textContent),
      'The coach could not rate the hand: its module did not load.',
    );
    await play(page, ['=N']);
    assert.deepEqual(page.errors, []);
  });
});
