// The browser host in a real browser: Debian's chromium, headless, against the
// build served on 127.0.0.1. Every test starts from a profile of its own, so
// nothing of another test (or an older build) is in its storage or cache.
import assert from 'node:assert/strict';
import { cpSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  canvasPixels,
  expect,
  handSteps,
  kNow,
  launch,
  matchPhases,
  open,
  play,
  startServer,
  status,
  temporaryFolder,
  testFolder,
  waitForKeyWait,
} from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server.close());

async function withBrowser(t, profile = null) {
  const chromium = await launch(profile);
  t.after(() => chromium.close());
  return chromium.browser;
}

// With TALVEN_WEB_DUMP set to a folder, a picture that differs is kept there
// as raw RGBA bytes (720 pixels wide).
function assertPicture(pixels, phases, what) {
  const match = matchPhases(pixels, phases);
  if (match.differing !== 0 && process.env.TALVEN_WEB_DUMP) {
    writeFileSync(join(process.env.TALVEN_WEB_DUMP, `${what.replace(/[^a-z0-9]+/gi, '-')}.rgba`), pixels);
  }
  assert.equal(match.differing, 0, `${what}: ${match.differing} pixels differ from the rasterizer's picture`);
}

// A whole hand, the question answered with yes, initials, and quitting.
const kFirstRun = [...handSteps(), '=k', '=y', '=abc', 'Enter', '=q'];

describe('the screen', () => {
  for (const [name, query, options] of [
    ['VGA', '', []],
    ['MDA', 'mono', ['--mono']],
    ['CGA', 'font=cga', ['--font=cga']],
  ]) {
    test(`the ${name} title screen is the shared rasterizer's picture, pixel for pixel`, async (t) => {
      const browser = await withBrowser(t);
      const expected = expect(testFolder(t, 'title'), ['@title'], options);
      const page = await open(browser, server.origin, `now=${kNow}&${query}`);
      assertPicture(await canvasPixels(page), expected.picture('title'), 'title');
      assert.deepEqual(page.errors, []);
    });
  }

  test('pixel-perfect scales the dots by a whole number, every one a crisp square', async (t) => {
    const browser = await withBrowser(t);
    const expected = expect(testFolder(t, 'scaled'), ['@title']).picture('title')['1-1'];
    // A high-density screen: 2 device pixels a CSS pixel, room for 3 x 720 device pixels across.
    const page = await open(browser, server.origin, `now=${kNow}&pixel-perfect`, {
      width: 1100,
      height: 700,
      deviceScaleFactor: 2,
    });
    const s = await status(page);
    assert.equal(s.scale, 3);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, ratio: window.devicePixelRatio };
    });
    assert.equal(box.width * box.ratio, 720 * 3);
    assert.equal(box.height * box.ratio, 400 * 3);
    // Centred on whole device pixels.
    assert.equal(Number.isInteger(box.x * box.ratio) && Number.isInteger(box.y * box.ratio), true);
    const shot = await page.screenshot({
      encoding: 'base64',
      clip: { x: box.x, y: box.y, width: box.width, height: box.height },
    });
    // The screenshot's device pixels against the picture's pixels, each 3 x 3.
    const differing = await page.evaluate(
      async (png, picture) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const shown = g.getImageData(0, 0, c.width, c.height).data;
        const source = Uint8Array.from(atob(picture), (ch) => ch.charCodeAt(0));
        if (c.width !== 2160 || c.height !== 1200) return -1;
        let bad = 0;
        for (let y = 0; y < c.height; y++) {
          for (let x = 0; x < c.width; x++) {
            const i = (y * c.width + x) * 4;
            const j = (Math.floor(y / 3) * 720 + Math.floor(x / 3)) * 4;
            if (shown[i] !== source[j] || shown[i + 1] !== source[j + 1] || shown[i + 2] !== source[j + 2]) bad++;
          }
        }
        return bad;
      },
      shot,
      expected.toString('base64'),
    );
    assert.equal(differing, 0);
  });

  test('the page keeps the focus and the keys the game needs', async (t) => {
    const browser = await withBrowser(t);
    const page = await open(browser, server.origin, `now=${kNow}`);
    // What the page did with each key, read after the page's own handler; F5
    // is stopped here so that the page stays.
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => {
        window.seen.push([e.key, e.defaultPrevented]);
        if (e.key === 'F5') e.preventDefault();
      });
    });
    for (const key of ['Tab', 'Backspace', 'F1', 'ArrowUp', 'F5']) await page.keyboard.press(key);
    const seen = await page.evaluate(() => window.seen);
    assert.deepEqual(seen, [
      ['Tab', true],
      ['Backspace', true],
      ['F1', true],
      ['ArrowUp', true],
      ['F5', false],
    ]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  });
});

describe('playing', () => {
  test('keys play a hand to its score sheet, screen for screen', async (t) => {
    const browser = await withBrowser(t);
    const steps = [...handSteps(), '@sheet', '=k', '@question'];
    const expected = expect(testFolder(t, 'hand'), steps);
    const page = await open(browser, server.origin, `now=${kNow}`);
    const pictures = await play(page, steps);
    assertPicture(pictures.sheet, expected.picture('sheet'), 'score sheet');
    assertPicture(pictures.question, expected.picture('question'), 'question');
    assert.deepEqual(page.errors, []);
  });

  test("without a fixed clock the program's is the browser's: the deal and the new entry's date are its moment's", async (t) => {
    const browser = await withBrowser(t);
    const steps = [...handSteps(), '@sheet', '=k', '=y', '@table'];
    const expected = expect(testFolder(t, 'clock'), steps);
    const page = await browser.newPage();
    // The browser's clock stands at kNow, local time, for the page's script.
    const [year, month, day, hour, minute, second] = kNow.split(/[-T:]/).map(Number);
    await page.evaluateOnNewDocument(
      (parts) => {
        const Real = Date;
        const moment = new Real(...parts).getTime();
        window.Date = class extends Real {
          constructor(...args) {
            super(...(args.length > 0 ? args : [moment]));
          }
        };
      },
      [year, month - 1, day, hour, minute, Math.floor(second), Math.round((second % 1) * 1000)],
    );
    await page.setViewport({ width: 800, height: 520 });
    await page.goto(`${server.origin}/`);
    await waitForKeyWait(page, 0);
    const pictures = await play(page, steps);
    assertPicture(pictures.sheet, expected.picture('sheet'), 'the score sheet of the deal of that moment');
    assertPicture(pictures.table, expected.picture('table'), 'the table with the date of that moment');
    const date = `${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}-${year}`;
    assert.match(await page.evaluate(() => document.getElementById('mirror').textContent), new RegExp(date));
  });

  test('on-screen keys play where there is no keyboard, and the system keyboard types initials', async (t) => {
    const browser = await withBrowser(t);
    const steps = [...handSteps(), '=k', '=y', '=ab', '@initials'];
    const expected = expect(testFolder(t, 'touch'), steps);
    const page = await open(browser, server.origin, `now=${kNow}`, {
      width: 900,
      height: 700,
      isMobile: true,
      hasTouch: true,
      deviceScaleFactor: 1,
    });
    assert.equal(await page.evaluate(() => document.getElementById('touch-keys').hidden), false);
    const onScreen = { Space: 'Space', Enter: 'Enter', k: 'Space', y: 'KeyY' };
    const pictures = await play(page, steps, {}, async (p, key) => {
      if (key === 'a' || key === 'b') {
        // The ABC key raises the system keyboard, which types into its field.
        if (await p.evaluate(() => document.activeElement.id !== 'typing')) {
          await p.tap('#touch-keys button[data-code="typing"]');
        }
        await p.keyboard.type(key);
        return;
      }
      const code = onScreen[key] ?? `Digit${key}`;
      await p.tap(`#touch-keys button[data-code="${code}"]`);
    });
    // The on-screen Space stands for "any key" where the keyboard's k did.
    assertPicture(pictures.initials, expected.picture('initials'), 'initials typed by touch');
  });

  test('the end of a run keeps the closing screen and offers a new run', async (t) => {
    const browser = await withBrowser(t);
    const steps = ['Space', '=99', 'Enter', '@closing'];
    const expected = expect(testFolder(t, 'closing'), steps).picture('closing');
    const page = await open(browser, server.origin, `now=${kNow}`);
    await play(page, steps.slice(0, 3));
    assert.equal((await status(page)).ended, true);
    assertPicture(await canvasPixels(page), expected, 'the closing screen');
    assert.equal(await page.evaluate(() => document.getElementById('new-run').hidden), false);
    // The screen says a folder; the words under it say where this page's table is.
    const words = () =>
      page.evaluate(() => {
        const p = document.getElementById('closing-words');
        return p.hidden ? null : p.textContent;
      });
    assert.match(await words(), /all-time table in this browser's storage for this address, not in a folder/);
    assert.match(await words(), /"New run" below, or reloading the page, starts a new run/);
    const closing = await canvasPixels(page);
    // Nothing changes it afterwards.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    assert.deepEqual(await canvasPixels(page), closing);
    const title = expect(testFolder(t, 'again'), ['@title']).picture('title');
    const before = (await status(page)).keyWaits;
    await page.click('#new-run');
    await waitForKeyWait(page, before);
    const s = await status(page);
    assert.equal(s.runs, 2);
    assert.equal(s.ended, false);
    assert.equal(await words(), null, 'gone with the closing screen');
    assertPicture(await canvasPixels(page), title, 'the title of the new run');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  });
});

describe('the all-time table', () => {
  test('a new entry survives a reload and a closed browser', async (t) => {
    const profile = temporaryFolder('kept');
    const folder = testFolder(t, 'kept');
    const tableSteps = [...handSteps(), '=k', '=y', '@table', '=def', 'Enter', '=q'];
    expect(folder, kFirstRun);
    const second = expect(folder, tableSteps).picture('table');
    const third = expect(folder, tableSteps).picture('table');

    let chromium = await launch(profile);
    t.after(async () => {
      await chromium.browser.close();
      rmSync(profile, { recursive: true, force: true });
    });
    let page = await open(chromium.browser, server.origin, `now=${kNow}`);
    await play(page, kFirstRun);
    assert.equal((await status(page)).ended, true);
    await page.reload();
    await waitForKeyWait(page, 0);
    const pictures = await play(page, tableSteps);
    assertPicture(pictures.table, second, 'the table after a reload');
    await chromium.browser.close();

    chromium = await launch(profile);
    page = await open(chromium.browser, server.origin, `now=${kNow}`);
    const again = await play(page, tableSteps);
    assertPicture(again.table, third, 'the table after the browser was closed');
  });

  for (const how of ['reload', 'close']) {
    test(`a ${how === 'reload' ? 'reload' : 'closed tab'} in the middle of a run keeps what quitting keeps`, async (t) => {
      const profile = temporaryFolder('ended');
      const folder = testFolder(t, 'ended');
      const unfinished = [...handSteps(), '=k', '=y', '=abc', 'Enter']; // at the menu, not quitting
      expect(folder, [...unfinished, '=q']);
      const table = expect(folder, [...handSteps(), '=k', '=y', '@table']).picture('table');

      const chromium = await launch(profile);
      t.after(async () => {
        await chromium.browser.close();
        rmSync(profile, { recursive: true, force: true });
      });
      let page = await open(chromium.browser, server.origin, `now=${kNow}`);
      await play(page, unfinished);
      if (how === 'reload') {
        await page.reload();
        await waitForKeyWait(page, 0);
      } else {
        await page.close({ runBeforeUnload: false });
        page = await open(chromium.browser, server.origin, `now=${kNow}`);
      }
      const shown = await play(page, [...handSteps(), '=k', '=y', '@table']);
      assertPicture(shown.table, table, 'the table with the entry of the unfinished run');
    });
  }

  test('a second tab is told the file is in use and never costs the first its scores', async (t) => {
    const browser = await withBrowser(t);
    const folder = testFolder(t, 'tabs');
    expect(folder, kFirstRun);
    // The error window as the headless host shows it while another holds the file.
    const held = testFolder(t, 'held');
    cpSync(folder, held, { recursive: true });
    const error = expect(held, [...handSteps(), '=k', '=y', '@error', 'Space', '=q'], ['--hold']).picture('error');
    expect(folder, [...handSteps(), '=k', '=y', '=two', 'Enter', '=q']);
    const table = expect(folder, [...handSteps(), '=k', '=y', '@table']).picture('table');

    const first = await open(browser, server.origin, `now=${kNow}`);
    await play(first, kFirstRun);
    assert.equal((await status(first)).ended, true);
    await first.click('#new-run');
    await waitForKeyWait(first, 0);
    await play(first, [...handSteps(), '=k', '=y']); // the first tab now holds the file

    const second = await open(browser, server.origin, `now=${kNow}`);
    const shown = await play(second, [...handSteps(), '=k', '=y', '@error', 'Space', '=q']);
    assertPicture(shown.error, error, "the second tab's error window");

    await first.bringToFront();
    await play(first, ['=two', 'Enter', '=q']);
    await second.bringToFront();
    await second.click('#new-run');
    await waitForKeyWait(second, 0);
    const after = await play(second, [...handSteps(), '=k', '=y', '@table']);
    assertPicture(after.table, table, "the table with both runs' entries");
  });
});

describe('the speaker', () => {
  test('tones are scheduled on the audio clock as the headless host logs them', async (t) => {
    const browser = await withBrowser(t);
    // A refused box number, the question's tone, the new entry's melody.
    const steps = ['Space', '=30', 'Enter', ...handSteps().slice(1), '=k', '=y', '=abc', 'Enter', '=q'];
    const expected = expect(testFolder(t, 'tones'), steps).tones;
    const page = await open(browser, server.origin, `now=${kNow}`);
    await play(page, steps);
    assert.equal((await status(page)).ended, true);
    const tones = await page.evaluate(() => Module.talven.tones);

    const sound = (list) => list.map((x) => [x.freqHz, x.durationUs, x.melodyStart]);
    assert.deepEqual(sound(tones), sound(expected));
    assert.ok(tones.length >= 6, `only ${tones.length} tones`);
    for (let i = 0; i < tones.length; i++) {
      const tone = tones[i];
      assert.notEqual(tone.at, null, `tone ${i} was not scheduled`);
      // Never in the past; as far ahead as the machine's clock says, give or take the drift allowed.
      assert.ok(tone.at >= tone.audioNow, `tone ${i} starts before the audio clock's now`);
      const ahead = (tone.startUs - tone.clockUs) / 1e6;
      assert.ok(
        Math.abs(tone.at - tone.audioNow - ahead) <= 0.05 + 1e-6,
        `tone ${i} is ${tone.at - tone.audioNow - ahead} s off`,
      );
      // Tones queued between the same two key waits keep the headless host's
      // spacing, on the machine's clock and on the audio clock.
      const first = tones.findIndex((x) => x.keyWaits === tone.keyWaits);
      const spacing = expected[i].startUs - expected[first].startUs;
      assert.equal(tone.startUs - tones[first].startUs, spacing, `tone ${i} on the machine's clock`);
      assert.ok(Math.abs(tone.at - tones[first].at - spacing / 1e6) < 1e-6, `tone ${i} on the audio clock`);
    }
  });
});
