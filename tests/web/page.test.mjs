// The page on the screens people use, as a person meets it: the picture at
// the monitor's 4:3 shape and legible on a desktop and a phone, a hand
// played by tapping the boxes, the screen's text for a screen reader, a
// reload with no network, problems said in words, and the files of an
// earlier version of the page taken over.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  canvasPixels,
  expect,
  handSteps,
  kNow,
  kWebDir,
  launch,
  matchPhases,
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

  test('a phone on its side has the keys beside the picture, which takes the whole height', async (t) => {
    const viewport = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const page = await open(await context(t), server.origin, `now=${kNow}`, viewport);
    const box = await screenBox(page);
    assert.equal(Math.round(box.height * box.ratio), 390 * 3, 'the whole height');
    assert.equal(box.y, 0);
    const keys = await page.evaluate(() => document.getElementById('touch-keys').getBoundingClientRect().toJSON());
    assert.ok(keys.left >= box.x + box.width, `the keys beside the screen: ${JSON.stringify(keys)}`);
    assert.ok(keys.bottom <= 390, 'and on the page');
    t.diagnostic(`on its side: ${box.width} x ${box.height} CSS pixels, keys ${keys.width} x ${keys.height}`);
    const { bad } = await illegibleCells(page, box);
    assert.deepEqual(bad.slice(0, 5), [], `${bad.length} cells are not legible`);
    // Upright, the keys come right under the picture.
    const standing = await open(await context(t), server.origin, `now=${kNow}`, {
      width: 390,
      height: 844,
      deviceScaleFactor: 3,
      isMobile: true,
      hasTouch: true,
    });
    const upright = await screenBox(standing);
    const under = await standing.evaluate(() => document.getElementById('touch-keys').getBoundingClientRect().toJSON());
    assert.equal(upright.width, 390);
    const gap = under.top - (upright.y + upright.height);
    assert.ok(gap >= 0 && gap <= 8, `${gap} px between the picture and the keys`);
  });

  test("words shown under the screen (the coach's area) make room for themselves", async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`, { width: 800, height: 600 });
    const before = await screenBox(page);
    await page.evaluate(() => {
      const coach = document.getElementById('coach');
      coach.textContent = 'A line of advice. '.repeat(20);
      coach.hidden = false;
    });
    await page.waitForFunction(
      (height) => document.getElementById('screen').getBoundingClientRect().height < height,
      { polling: 'raf', timeout: 5000 },
      before.height,
    );
    const screen = await screenBox(page);
    const coach = await page.evaluate(() => document.getElementById('coach').getBoundingClientRect().toJSON());
    assert.ok(coach.top >= screen.y + screen.height - 0.5, `the words under the screen: ${coach.top}`);
    assert.ok(coach.bottom <= 600.5, 'and on the page');
  });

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

// The accessibility tree's text, as a screen reader gets it: the names of
// its leaves (a list item's name is its text's again).
async function spokenText(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const names = [];
  const walk = (node) => {
    if (node.name && !node.children?.length) names.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  return names.join('\n');
}

describe('a screen reader', () => {
  test('follows a whole hand in sentences: the card to place, the 25 boxes, each placement, the score', async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    const live = () => page.evaluate(() => document.getElementById('announce').textContent);
    const lines = async () => (await spokenText(page)).split('\n');
    let spoken = await lines();
    assert.ok(spoken.includes('POKER PATCHWORK'), "the title's name, which the screen draws in blocks");
    assert.ok(spoken.includes('Hit ENTER to begin or SPACE BAR to skip the rules'));
    await play(page, ['Space']);
    spoken = await lines();
    assert.doesNotMatch(spoken.join('\n'), /[─│┌┐└┘]/, 'no frame characters to stumble over');
    const boxes = spoken.filter((line) => /^box \d+: /.test(line));
    assert.deepEqual(
      boxes,
      Array.from({ length: 25 }, (_, i) => `box ${i + 1}: empty`),
    );
    const card = (words) => /^Card to place: (\w+ of \w+)\.$/.exec(words.find((l) => l.startsWith('Card to place')))[1];
    let toPlace = card(spoken);
    assert.match(await live(), new RegExp(`^The board\\. Card to place: ${toPlace}\\. Type a box number and Enter`));
    const capital = (text) => text[0].toUpperCase() + text.slice(1);
    for (let box = 1; box <= 24; box++) {
      await play(page, [`=${box}`]);
      assert.equal(await live(), `Typed so far: ${box}.`);
      await play(page, ['Enter']);
      spoken = await lines();
      assert.ok(spoken.includes(`box ${box}: ${toPlace}`), `box ${box} holds the card placed`);
      const next = card(spoken);
      const last = box === 24 ? ' Last card: it goes in box 25. Hit any key.' : '';
      assert.equal(await live(), `${capital(toPlace)} in box ${box}. Next card: ${next}.${last}`);
      if (box === 1) {
        await play(page, ['=1', 'Enter']);
        assert.equal(await live(), 'Box 1 is taken.');
        await play(page, ['Enter']);
        assert.equal(await live(), 'Type a box number first.');
        await play(page, ['Enter']);
        assert.equal(await live(), 'Type a box number first. (again)', 'said again, as a change');
        await play(page, ['=3', '=0', 'Enter']);
        assert.equal(await live(), 'There is no box 30: the boxes are 1 to 25.');
      }
      toPlace = next;
    }
    await play(page, ['Space']);
    spoken = await lines();
    assert.ok(spoken.includes(`box 25: ${toPlace}`));
    const total = spoken.find((line) => line.startsWith('Total score: '));
    assert.match(total, /^Total score: \d+\.$/);
    assert.equal(spoken.filter((line) => /^(Row|Column|Diagonal) .*: .*, \d+ points?\.$/.test(line)).length, 12);
    assert.match(await live(), new RegExp(`^${capital(toPlace)} in box 25\\. ${total.replace('.', '\\.')} Row 1: `));
    assert.match(await live(), /Hit any key to continue\.$/);
    // The question's window: its words, not the board's under it.
    await play(page, ['=k']);
    assert.equal(
      await live(),
      '[HIT Y OR N]\nDO YOU WANT TO RECORD HIGH SCORES IN\nAN ALL-TIME HIGH SCORE FILE ON THE DISK?',
    );
    const question = await lines();
    const at = question.indexOf('HIT Y OR N');
    assert.deepEqual(question.slice(at, at + 3), [
      'HIT Y OR N',
      'DO YOU WANT TO RECORD HIGH SCORES IN',
      'AN ALL-TIME HIGH SCORE FILE ON THE DISK?',
    ]);
    assert.ok(
      !question.some((line) => /^box \d+/.test(line) || /HANDS ACROSS|Bust/.test(line)),
      'nothing of the board under it',
    );
    assert.equal(await page.evaluate(() => document.getElementById('announce').getAttribute('aria-live')), 'polite');
  });
});

describe('reduced motion', () => {
  // The page at query with the browser's reduced-motion setting, and the
  // draws it made before its first key wait.
  async function openWith(t, query, reduce) {
    const page = await (await context(t)).newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }]);
    await page.setViewport({ width: 800, height: 520 });
    await page.goto(`${server.origin}/?now=${kNow}${query}`);
    await waitForKeyWait(page, 0);
    return page;
  }

  test('windows appear whole at once, with the setting or the address', async (t) => {
    const title = expect(testFolder(t, 'motion'), ['@title']).picture('title');
    const growing = (await status(await openWith(t, '', false))).draws;
    for (const [name, query, reduce] of [
      ["the browser's setting", '', true],
      ['the address', '&motion=reduced', false],
    ]) {
      const page = await openWith(t, query, reduce);
      const s = await status(page);
      assert.ok(s.draws <= 2, `${name}: ${s.draws} draws before the title waits (${growing} as it grows)`);
      const shown = await canvasPixels(page);
      assert.ok(
        Object.values(title).some((phase) => phase.equals(shown)),
        `${name}: the whole title`,
      );
    }
    assert.ok(growing > 10, `the title's windows grow: ${growing} draws`);
    const full = await status(await openWith(t, '&motion=full', true));
    assert.ok(full.draws > 10, 'motion=full grows the windows whatever the setting');
  });

  test('blinking text stays shown', async (t) => {
    const steps = [...handSteps(), '=k', '=n', '=h', '@hidden'];
    const hidden = expect(testFolder(t, 'blink'), steps).picture('hidden');
    const page = await openWith(t, '', true);
    await play(page, steps.slice(0, -1));
    // Shown, and the page waits for a key alone: nothing turns by itself.
    assert.match(matchPhases(await canvasPixels(page), hidden).phase ?? 'none', /^1-/, 'the banner shown');
    assert.equal((await status(page)).waitMs, -1, 'no wait for a blink');
    // Without reduced motion the same screen blinks: the page waits for its next turn.
    const blinking = await openWith(t, '', false);
    await play(blinking, steps.slice(0, -1));
    assert.ok((await status(blinking)).waitMs >= 0);
  });
});

describe('the sound control', () => {
  // The gain of every tone the page plays from now on.
  const recordPlays = (page) =>
    page.evaluate(() => {
      window.played = [];
      const play = Module.talven.play;
      Module.talven.play = (...args) => {
        window.played.push(args[3]);
        play(...args);
      };
    });
  const refusedKey = async (page) => {
    await page.evaluate(() => {
      window.played = [];
    });
    await play(page, ['=3', '=0', 'Enter']); // no box 30: the refusal's tone
    return page.evaluate(() => window.played);
  };
  const said = (page) => page.evaluate(() => document.getElementById('sound-said').textContent);

  test('sets the sound and its level, says so, and is kept for the next visit', async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    await play(page, ['Space']);
    await recordPlays(page);
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById('sound-choice').value,
        document.getElementById('sound-level').value,
      ]),
      ['speaker', '50'],
    );
    const half = await refusedKey(page);
    assert.ok(half.length > 0, 'the speaker sounds');
    await page.select('#sound-choice', 'off');
    assert.equal(await said(page), 'Sound off.');
    assert.deepEqual(await refusedKey(page), [], 'off: nothing sounds');
    await page.select('#sound-choice', 'speaker');
    await page.evaluate(() => {
      const level = document.getElementById('sound-level');
      level.value = '100';
      level.dispatchEvent(new Event('change'));
    });
    assert.equal(await said(page), 'Sound: the PC speaker, level 100 percent.');
    const full = await refusedKey(page);
    assert.ok(full[0] > half[0], `louder: ${full[0]} against ${half[0]}`);
    await page.select('#sound-choice', 'bell');
    assert.match(await said(page), /^Sound: a bell, level 100 percent\.$/);
    // Keys typed into the control are its own; the game's screen keeps its picture.
    const before = await canvasPixels(page);
    await page.focus('#sound-choice');
    await page.keyboard.press('7');
    assert.deepEqual(await canvasPixels(page), before);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sound-choice');

    await page.reload();
    await waitForKeyWait(page, 0);
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById('sound-choice').value,
        document.getElementById('sound-level').value,
      ]),
      ['bell', '100'],
    );
    // The address sets it for one visit, without keeping it.
    await page.goto(`${server.origin}/?now=${kNow}&sound=off&volume=30`);
    await waitForKeyWait(page, 0);
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById('sound-choice').value,
        document.getElementById('sound-level').value,
      ]),
      ['off', '30'],
    );
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('talven-sound'))), {
      choice: 'bell',
      level: 100,
    });
  });

  test('About names the address options', async (t) => {
    const page = await open(await context(t), server.origin, `now=${kNow}`);
    const about = await page.evaluate(() => document.getElementById('about').textContent);
    for (const option of [
      'sound=speaker',
      'volume=0',
      'mono',
      'phosphor=green',
      'font=cga',
      'motion=reduced',
      'keys',
      'pixel-perfect',
      'now=',
    ]) {
      assert.ok(about.includes(option), option);
    }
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

  test('a stored folder that is not base64 is set aside, said, and a new table starts', async (t) => {
    const page = await (await context(t)).newPage();
    const damaged = '!!!not base64***';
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
    const aside =
      /kept aside in this browser's storage as "(talven-folder-damaged-[^"]+)", and a new all-time table starts/.exec(
        problems[0],
      );
    assert.ok(aside, problems[0]);
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), aside[1]), damaged, 'kept as it was');
    const table = (await storedFiles(page))['TALVEN.HGH'];
    assert.ok(table, 'the new table is stored');
    assert.equal(table.subarray(0, 3).toString('latin1'), 'abc');
    // The menu after the table: the run plays on.
    assert.match(await spokenText(page), /Any other key for a new hand/);
  });

  test('opened as a file, the page says it must be served and how', async (t) => {
    const page = await (await context(t)).newPage();
    await page.goto(`file://${resolve(join(kWebDir, 'index.html'))}`);
    await page.waitForFunction(() => !document.getElementById('problems').hidden, { polling: 50 });
    const said = await page.evaluate(() => document.getElementById('problems').textContent);
    assert.match(said, /must be served, not opened as a file/);
    assert.match(said, /make serve/);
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
