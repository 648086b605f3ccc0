// The page on the screens people use, as a person meets it: the picture at
// the monitor's 4:3 shape and legible on a desktop and a phone, a hand
// played by tapping the boxes, the screen's text for a screen reader, a
// reload with no network, problems said in words, and the files of an
// earlier version of the page taken over.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  canvasPixels,
  expect,
  handSteps,
  kNow,
  launch,
  open,
  play,
  startServer,
  status,
  storedFiles,
  storeFilesBeforeLoad,
  testFolder,
  waitForKeyWait,
} from './harness.mjs';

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

// A browser context of its own for a test: its storage, cache and service
// worker start empty.
async function context(t) {
  const c = await chromium.browser.createBrowserContext();
  t.after(() => c.close());
  return c;
}

// Where the screen is, in CSS pixels, with the room the bar leaves it.
async function screenBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const bar = document.getElementById('bar').getBoundingClientRect();
    return {
      x: r.x,
      y: r.y,
      width: r.width,
      height: r.height,
      ratio: window.devicePixelRatio,
      roomWidth: window.innerWidth,
      roomHeight: window.innerHeight - bar.height,
    };
  });
}

// Per cell of the screenshot, the dots whose colour is nearer the other
// colour of the cell than its own, after scaling the screenshot back to the
// picture's dots: a legible cell has none.
async function illegibleCells(page, box) {
  // A screenshot between two equal pictures: no blink phase turned meanwhile.
  let shot;
  let picture;
  for (let tries = 0; ; tries++) {
    const first = await canvasPixels(page);
    shot = await page.screenshot({
      encoding: 'base64',
      clip: { x: box.x, y: box.y, width: box.width, height: box.height },
    });
    const second = await canvasPixels(page);
    if (first.equals(second) || tries === 10) {
      picture = second.toString('base64');
      break;
    }
  }
  return page.evaluate(
    async (png, source) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const shown = g.getImageData(0, 0, c.width, c.height).data;
      const dots = Uint8Array.from(atob(source), (ch) => ch.charCodeAt(0));
      const w = Module.talven.picture.width;
      const h = Module.talven.picture.height;
      const cw = w / 80;
      const ch = h / 25;
      const distance = (a, i, b, j) =>
        Math.abs(a[i] - b[j]) + Math.abs(a[i + 1] - b[j + 1]) + Math.abs(a[i + 2] - b[j + 2]);
      const bad = [];
      for (let row = 0; row < 25; row++) {
        for (let col = 0; col < 80; col++) {
          // The cell's colours: each distinct colour of its dots.
          const colours = [];
          for (let y = row * ch; y < (row + 1) * ch; y++) {
            for (let x = col * cw; x < (col + 1) * cw; x++) {
              const i = (y * w + x) * 4;
              if (!colours.some((k) => distance(dots, k, dots, i) === 0)) colours.push(i);
            }
          }
          let wrong = 0;
          for (let y = row * ch; y < (row + 1) * ch; y++) {
            for (let x = col * cw; x < (col + 1) * cw; x++) {
              const i = (y * w + x) * 4;
              // The screenshot's pixel whose centre is nearest the dot's.
              const sx = Math.min(c.width - 1, Math.max(0, Math.round(((x + 0.5) * c.width) / w - 0.5)));
              const sy = Math.min(c.height - 1, Math.max(0, Math.round(((y + 0.5) * c.height) / h - 0.5)));
              const j = (sy * c.width + sx) * 4;
              const own = distance(shown, j, dots, i);
              if (colours.some((k) => distance(shown, j, dots, k) < own)) wrong++;
            }
          }
          if (wrong > 0) bad.push({ row, col, wrong });
        }
      }
      return { bad, shot: [c.width, c.height] };
    },
    shot,
    picture,
  );
}

describe('the picture', () => {
  for (const [name, viewport] of [
    ['a desktop of 1280 x 800', { width: 1280, height: 800, deviceScaleFactor: 1 }],
    ['a desktop of 1920 x 1080', { width: 1920, height: 1080, deviceScaleFactor: 1 }],
    [
      'a phone of 390 x 844 held upright',
      { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    ],
  ]) {
    test(`fills ${name} at 4:3, every text cell legible`, async (t) => {
      const page = await open(await context(t), server.origin, `now=${kNow}`, viewport);
      const box = await screenBox(page);
      const d = box.ratio;
      // The largest 4:3 rectangle in the room, on whole device pixels.
      const width = Math.round(box.width * d);
      const height = Math.round(box.height * d);
      const roomWidth = Math.floor(box.roomWidth * d);
      const roomHeight = Math.floor(box.roomHeight * d);
      assert.ok(Math.abs(width * 3 - height * 4) <= 4, `${width} x ${height} device pixels is not 4:3`);
      assert.ok(
        width === roomWidth || height === roomHeight,
        `${width} x ${height} in a room of ${roomWidth} x ${roomHeight}`,
      );
      assert.ok(width <= roomWidth && height <= roomHeight);
      assert.ok(Number.isInteger(Math.round(box.x * d * 1000) / 1000), 'on a whole device pixel');
      if (viewport.width === 390) {
        assert.equal(width, roomWidth, 'upright, the screen takes the whole width');
        assert.equal(await page.evaluate(() => document.getElementById('touch-keys').hidden), false);
        const keys = await page.evaluate(() => document.getElementById('touch-keys').getBoundingClientRect().top);
        assert.ok(keys >= box.y + box.height, 'the keys are below the screen');
      }
      t.diagnostic(`${name}: ${width} x ${height} device pixels, prescale ${(await status(page)).prescale}`);
      const { bad } = await illegibleCells(page, box);
      assert.deepEqual(bad.slice(0, 5), [], `${bad.length} cells are not legible`);
    });
  }

  test('nothing is drawn while nothing changes', async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    await play(page, ['Space']); // the board: nothing on it blinks
    const drawn = (await status(page)).draws;
    await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));
    assert.equal((await status(page)).draws, drawn);
  });
});

describe('taps', () => {
  test('a whole hand is placed by tapping the boxes on a phone', async (t) => {
    const sheet = expect(testFolder(t, 'taps'), [...handSteps(), '@sheet']).picture('sheet');
    const page = await open(await context(t), server.origin, `now=${kNow}`, {
      width: 390,
      height: 844,
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
    });
    const box = await screenBox(page);
    // The middle of a cell, 0-based, in CSS pixels.
    const cell = (row, col) => [box.x + ((col + 0.5) * box.width) / 80, box.y + ((row + 0.5) * box.height) / 25];
    const tap = async (row, col) => {
      const before = (await status(page)).keyWaits;
      await page.touchscreen.tap(...cell(row, col));
      await waitForKeyWait(page, before);
    };
    await tap(12, 40); // the title: a tap is the space bar
    for (let n = 1; n <= 24; n++) {
      // Box n: its row of boxes 4 rows high from row 2, its column 8 cells wide from column 4.
      await tap(2 + 4 * Math.floor((n - 1) / 5) + 2, 4 + 8 * ((n - 1) % 5) + 3);
    }
    await tap(12, 60); // the last card goes by itself: any key
    const shown = await canvasPixels(page);
    const match = Object.values(sheet).some((phase) => phase.equals(shown));
    assert.ok(match, 'the score sheet of the hand placed in box order');
  });

  test('a click on a taken box is refused, and a click beside the board is the space bar', async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    await play(page, ['Space', '=1', 'Enter']);
    const box = await screenBox(page);
    const before = await canvasPixels(page);
    const waits = (await status(page)).keyWaits;
    const toned = await page.evaluate(() => Module.talven.tones.length);
    await page.mouse.click(box.x + (7.5 * box.width) / 80, box.y + (4.5 * box.height) / 25); // box 1 again
    await waitForKeyWait(page, waits);
    const tones = await page.evaluate(
      (n) =>
        Module.talven.tones
          .slice(n)
          .map((x) => x.freqHz)
          .filter((f) => f > 0),
      toned,
    );
    assert.equal(tones.length, 1, 'the refusal sounds');
    assert.ok(Math.abs(tones[0] - 1976) < 20, `the refusal's pitch, not ${tones[0]} Hz`);
    assert.deepEqual(await canvasPixels(page), before, 'nothing placed');
    // Beside the board, a click is the space bar, which the board's prompt
    // takes as an empty number: refused too.
    const again = (await status(page)).keyWaits;
    await page.mouse.click(box.x + (60.5 * box.width) / 80, box.y + (20.5 * box.height) / 25);
    await waitForKeyWait(page, again);
    assert.equal(await page.evaluate((n) => Module.talven.tones.slice(n).filter((x) => x.freqHz > 0).length, toned), 2);
    assert.deepEqual(await canvasPixels(page), before);
  });
});

// The accessibility tree's text, as a screen reader gets it.
async function spokenText(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const names = [];
  const walk = (node) => {
    if (node.name) names.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  return names.join('\n');
}

describe('a screen reader', () => {
  test("finds the screen's text, which changes with it, and hears what changed", async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    let spoken = await spokenText(page);
    assert.match(spoken, /Hit ENTER to begin or SPACE BAR to skip the rules/);
    await play(page, ['Space']);
    spoken = await spokenText(page);
    assert.match(spoken, /ENTER A GRID NUMBER ->/);
    assert.match(spoken, /Straight Flush 100/);
    assert.match(spoken, /1 2 3 4 5 hearts/, 'the card to place, its suit named');
    assert.doesNotMatch(spoken, /SPACE BAR to skip/);
    assert.doesNotMatch(spoken, /[─│┌┐└┘]/, 'no frame characters to stumble over');
    const live = () => page.evaluate(() => document.getElementById('announce').textContent);
    await play(page, ['=7', 'Enter']);
    assert.match(await live(), /6 hearts 8 9 10/, 'the card placed in box 7 is said');
    await play(page, ['=7', 'Enter']);
    assert.equal(await live(), 'Refused.', 'a box taken is refused aloud');
    assert.equal(await page.evaluate(() => document.getElementById('announce').getAttribute('aria-live')), 'polite');
  });
});

describe('no network', () => {
  test('a reload with the network off starts the game from the service worker', async (t) => {
    const expected = expect(testFolder(t, 'offline'), ['@title']).picture('title');
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    // Once the worker controls the page and has kept the files.
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
      }
    });
    await page.waitForFunction(async () => (await (await caches.open('talven')).keys()).length >= 5, { polling: 100 });
    server.offline(true);
    t.after(() => server.offline(false));
    await page.setOfflineMode(true);
    await page.reload();
    await waitForKeyWait(page, 0);
    const shown = await canvasPixels(page);
    assert.ok(
      Object.values(expected).some((phase) => phase.equals(shown)),
      'the title screen, with no network',
    );
    assert.deepEqual(page.errors, []);
  });
});

describe('installing', () => {
  test('the page can be added to a home screen: the browser finds no fault in its manifest', async (t) => {
    // The browser's own profile: a context of a test's own counts as incognito,
    // where nothing is installed.
    const page = await open(chromium.browser, server.origin, `now=${kNow}`);
    t.after(() => page.close());
    await page.evaluate(() => navigator.serviceWorker.ready);
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.equal(JSON.parse(manifest.data).icons[0].src, 'icon.svg');
    assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const icon = await page.evaluate(async () => (await fetch('icon.svg')).text());
    assert.match(icon, /^<svg /);
  });
});

describe('problems', () => {
  test('a table file of the wrong length is told on the page in words', async (t) => {
    const page = await (await context(t)).newPage();
    await storeFilesBeforeLoad(page, { 'TALVEN.HGH': Buffer.alloc(100, 0x20) });
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(`${server.origin}/?now=${kNow}`);
    await waitForKeyWait(page, 0);
    assert.equal(await page.evaluate(() => document.getElementById('problems').hidden), true);
    await play(page, [...handSteps(), '=k', '=y']);
    const problems = await page.evaluate(() =>
      [...document.querySelectorAll('#problems li')].map((li) => li.textContent),
    );
    assert.deepEqual(problems, ['TALVEN.HGH: 100 bytes long where a table has 150: move it away to start a new table']);
    const box = await screenBox(page);
    const line = await page.evaluate(() => ({ top: document.getElementById('problems').getBoundingClientRect().top }));
    assert.ok(line.top >= box.y + box.height, `under the screen: ${line.top} ${JSON.stringify(box)}`);
  });

  test('stored files the page cannot read are said to be damaged and never written over', async (t) => {
    const page = await (await context(t)).newPage();
    const damaged = btoa('\x07not a folder');
    await page.evaluateOnNewDocument((text) => {
      if (!sessionStorage.getItem('talven-test-stored')) {
        localStorage.setItem('talven-folder', text);
        sessionStorage.setItem('talven-test-stored', '1');
      }
    }, damaged);
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(`${server.origin}/?now=${kNow}`);
    await waitForKeyWait(page, 0);
    await play(page, [...handSteps(), '=k', '=y', '=abc', 'Enter']);
    const problems = await page.evaluate(() =>
      [...document.querySelectorAll('#problems li')].map((li) => li.textContent),
    );
    assert.equal(problems.length, 1);
    assert.match(problems[0], /The files this browser keeps for the page are damaged/);
    assert.equal(await page.evaluate(() => localStorage.getItem('talven-folder')), damaged);
  });

  test('site data cleared while the page is open is noticed and said, and the table kept', async (t) => {
    const c = await context(t);
    const page = await open(c, server.origin, `now=${kNow}`);
    await play(page, [...handSteps(), '=k', '=y', '=ab']);
    assert.ok((await storedFiles(page))['TALVEN.HGH'], 'the new table is stored');
    const session = await page.createCDPSession();
    await session.send('Storage.clearDataForOrigin', { origin: server.origin, storageTypes: 'local_storage' });
    assert.deepEqual(await storedFiles(page), {});
    await play(page, ['=c', 'Enter']);
    const problems = await page.evaluate(() =>
      [...document.querySelectorAll('#problems li')].map((li) => li.textContent),
    );
    assert.equal(problems.length, 1);
    assert.match(problems[0], /storage for this page was cleared while the game was open/);
    const table = (await storedFiles(page))['TALVEN.HGH'];
    assert.ok(table, 'stored again');
    assert.equal(table.subarray(0, 3).toString('latin1'), 'abc');
  });
});

describe("an earlier version's files", () => {
  test('the table an earlier page kept in IndexedDB is taken over', async (t) => {
    const folder = testFolder(t, 'earlier');
    expect(folder, [...handSteps(), '=k', '=y', '=old', 'Enter', '=q']);
    const table = readFileSync(join(folder, 'TALVEN.HGH'));
    const c = await context(t);
    const page = await c.newPage();
    // A document of the page's address without the page: the manifest.
    await page.goto(`${server.origin}/manifest.webmanifest`);
    await page.evaluate(
      (bytes) =>
        new Promise((resolve, reject) => {
          const open = indexedDB.open('/talven', 21);
          open.onupgradeneeded = () => {
            const store = open.result.createObjectStore('FILE_DATA');
            store.createIndex('timestamp', 'timestamp', { unique: false });
          };
          open.onsuccess = () => {
            const tx = open.result.transaction('FILE_DATA', 'readwrite');
            tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 16877 }, '/talven');
            tx.objectStore('FILE_DATA').put(
              { timestamp: new Date(), mode: 33206, contents: Uint8Array.from(bytes) },
              '/talven/TALVEN.HGH',
            );
            tx.oncomplete = () => {
              open.result.close();
              resolve();
            };
            tx.onerror = () => reject(tx.error);
          };
          open.onerror = () => reject(open.error);
        }),
      [...table],
    );
    await page.goto(`${server.origin}/?now=${kNow}`);
    await waitForKeyWait(page, 0);
    await page.waitForFunction(() => localStorage.getItem('talven-taken-over') !== null, { polling: 50 });
    const files = await storedFiles(page);
    assert.deepEqual(Object.keys(files), ['TALVEN.HGH']);
    assert.ok(files['TALVEN.HGH'].equals(table));
  });
});
