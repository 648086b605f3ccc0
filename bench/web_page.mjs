// The browser host's figures: the size of what a page loads, the time from
// loading to the first picture beside a page with the same flags and script
// but no program (build/web-build/empty-page), to the title screen, from a
// key to the changed canvas, and the CPU the page uses while it waits for a
// key. Needs the web build and the test's driver (tests/web).
//   node bench/web_page.mjs [build/web] [seconds of idle] [empty page folder]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';

process.env.TALVEN_WEB_DIR = resolve(process.argv[2] ?? 'build/web');
const idleSeconds = Number(process.argv[3] ?? 5);
const emptyDir = resolve(process.argv[4] ?? 'build/web-build/empty-page');
const { launch, open, startServer, status, waitForKeyWait } = await import('../tests/web/harness.mjs');
const { serve } = await import('../tests/web/serve.mjs');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x, digits = 1) => x.toFixed(digits);

const sizes = (folder, names) => {
  let raw = 0;
  let gzipped = 0;
  for (const name of names) {
    const bytes = readFileSync(join(folder, name));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
};
const kb = (bytes) => `${fixed(bytes / 1024)} KiB`;
for (const name of ['index.html', 'talven.js', 'talven.wasm', 'sw.js', 'manifest.webmanifest', 'icon.svg']) {
  const one = sizes(process.env.TALVEN_WEB_DIR, [name]);
  console.log(`${name}: ${one.raw} bytes, ${one.gzipped} gzipped`);
}
const program = sizes(process.env.TALVEN_WEB_DIR, ['talven.js', 'talven.wasm']);
const everything = sizes(process.env.TALVEN_WEB_DIR, [
  'index.html',
  'talven.js',
  'talven.wasm',
  'sw.js',
  'manifest.webmanifest',
  'icon.svg',
]);
const empty = sizes(emptyDir, ['talven.js', 'talven.wasm']);
console.log(
  `wasm + js: ${kb(program.raw)}, ${kb(program.gzipped)} gzipped (the empty page's: ${kb(empty.gzipped)}; aim: 70 KiB)`,
);
console.log(`everything the page loads: ${kb(everything.raw)}, ${kb(everything.gzipped)} gzipped (aim: under 150 KiB)`);

// Load to first picture, each load in a context of its own (nothing cached,
// no service worker), the program's page and the empty one taking turns so
// that both meet the machine as busy as it is.
async function firstPicture(browser, origin) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.Module && Module.talven && Module.talven.status.firstDrawMs !== null, {
    polling: 'raf',
    timeout: 20000,
  });
  const first = (await status(page)).firstDrawMs;
  const paint = await page.evaluate(() => {
    const fcp = performance.getEntriesByName('first-contentful-paint')[0];
    return fcp ? fcp.startTime : NaN;
  });
  await context.close();
  return { first, paint };
}
const kTurns = 15;
{
  const emptyServer = await serve(emptyDir, 0);
  const pageServer = await startServer();
  const chromium = await launch();
  try {
    const emptyOrigin = `http://127.0.0.1:${emptyServer.address().port}`;
    const mine = { first: [], paint: [] };
    const none = { first: [], paint: [] };
    for (let i = 0; i < kTurns; i++) {
      for (const [into, origin] of [
        [mine, pageServer.origin],
        [none, emptyOrigin],
      ]) {
        const { first, paint } = await firstPicture(chromium.browser, origin);
        into.first.push(first);
        into.paint.push(paint);
      }
    }
    const m = median(mine.first);
    const e = median(none.first);
    console.log(
      `load to first picture: median ${fixed(m)} ms of ${kTurns} (${fixed(Math.min(...mine.first))} to ` +
        `${fixed(Math.max(...mine.first))}); the empty page: ${fixed(e)} ms; ratio ${fixed(m / e, 2)} (aim: 1.5 at most)`,
    );
    console.log(
      `first contentful paint (the page's words): median ${fixed(median(mine.paint))} ms; the empty page: ` +
        `${fixed(median(none.paint))} ms`,
    );
  } finally {
    await chromium.close();
    emptyServer.close();
    pageServer.close();
  }
}

const server = await startServer();
const chromium = await launch();
try {
  // Load to title: from the start of navigation to the program's first key
  // wait, in one browser (after the first load, through the service worker).
  // The first picture comes first; the title's windows then open at the
  // speed of the machine's scan lines.
  const loads = [];
  const firsts = [];
  for (let i = 0; i < 10; i++) {
    const page = await open(chromium.browser, server.origin, '');
    const s = await status(page);
    loads.push(s.firstWaitMs);
    firsts.push(s.firstDrawMs);
    await page.close();
  }
  console.log(`load to first picture, visits again: median ${fixed(median(firsts))} ms of 10`);
  console.log(
    `load to title screen: median ${fixed(median(loads))} ms of 10 (${fixed(Math.min(...loads))} to ${fixed(Math.max(...loads))})`,
  );

  // Key to canvas: digits typed into the box number and erased, each one drawn.
  const page = await open(chromium.browser, server.origin, '');
  let before = (await status(page)).keyWaits;
  await page.keyboard.press('Space');
  await waitForKeyWait(page, before);
  const delays = [];
  for (let i = 0; i < 20; i++) {
    for (const key of ['1', 'Backspace']) {
      before = (await status(page)).keyWaits;
      await page.keyboard.press(key);
      await waitForKeyWait(page, before);
      const s = await status(page);
      if (s.drawAfterKeyMs !== null) delays.push(s.drawAfterKeyMs - s.lastKeyMs);
    }
  }
  console.log(
    `key to changed canvas: median ${fixed(median(delays), 2)} ms of ${delays.length} (max ${fixed(Math.max(...delays), 2)})`,
  );

  // Idle: the page waits for a key at the board. The renderer's own CPU time
  // from /proc, and the main thread's task time from the DevTools protocol.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async (name) =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  // This browser's renderer processes: its descendants with --type=renderer.
  const renderers = () => {
    const found = [];
    const queue = [String(chromium.browser.process().pid)];
    while (queue.length) {
      const pid = queue.shift();
      let children = [];
      try {
        children = execFileSync('pgrep', ['-P', pid]).toString().trim().split('\n');
      } catch {
        // no children
      }
      for (const child of children) {
        queue.push(child);
        try {
          if (readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) found.push(child);
        } catch {
          // gone
        }
      }
    }
    return found;
  };
  const ticks = () =>
    renderers().reduce((sum, pid) => {
      try {
        const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
        return sum + Number(fields[11]) + Number(fields[12]);
      } catch {
        return sum;
      }
    }, 0);
  const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const task0 = await metric('TaskDuration');
  const ticks0 = ticks();
  const draws0 = (await status(page)).draws;
  await new Promise((r) => setTimeout(r, idleSeconds * 1000));
  const task1 = await metric('TaskDuration');
  const ticks1 = ticks();
  const draws1 = (await status(page)).draws;
  console.log(
    `idle at the board, ${idleSeconds} s: main thread busy ${fixed((task1 - task0) * 1000, 2)} ms ` +
      `(${fixed(((task1 - task0) / idleSeconds) * 100, 3)} %), renderer processes ${ticks1 - ticks0} ticks of 1/${hz} s ` +
      `(${fixed(((ticks1 - ticks0) / hz / idleSeconds) * 100, 2)} % of a core), ${draws1 - draws0} draws`,
  );

  // The blink at its floor: the hidden-mode banner blinking at the board,
  // beside a page that blinks one word on a canvas of the same size with one
  // timer a phase (16 frames of the VGA's 70.086 Hz). The same seconds each.
  const { handSteps, play } = await import('../tests/web/harness.mjs');
  const blinking = await open(chromium.browser, server.origin, '');
  await play(blinking, [...handSteps(), '=k', '=n', '=h']);
  // Past the audio context's closing, two seconds after the hand's last tone.
  await new Promise((r) => setTimeout(r, 3000));
  const measure = async (p, read) => {
    const cdp = await p.createCDPSession();
    await cdp.send('Performance.enable');
    const task = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const t0 = await task();
    const c0 = await read(p);
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    const t1 = await task();
    const c1 = await read(p);
    return {
      busyMs: (t1 - t0) * 1000,
      fires: c1.fires - c0.fires,
      draws: c1.draws - c0.draws,
      drawMs: c1.drawMs - c0.drawMs,
    };
  };
  const readGame = async (p) => {
    const s = await status(p);
    return { fires: s.timerFires, draws: s.draws, drawMs: s.drawMs };
  };
  const game = await measure(blinking, readGame);
  const box = await blinking.evaluate(() => {
    const c = document.getElementById('screen');
    return { width: c.width, height: c.height, css: c.style.width, cssHeight: c.style.height };
  });
  const minimal = await chromium.browser.newPage();
  await minimal.setViewport({ width: 800, height: 520 });
  await minimal.setContent(
    `<body style="margin:0;background:#000"><canvas id="c" width="${box.width}" height="${box.height}" ` +
      `style="width:${box.css};height:${box.cssHeight}"></canvas><script>
      const g = document.getElementById('c').getContext('2d', { alpha: false });
      g.fillStyle = '#0000aa';
      g.fillRect(0, 0, ${box.width}, ${box.height});
      g.font = '20px monospace';
      window.fires = 0;
      window.draws = 0;
      let on = true;
      const phase = (16 / 70.086) * 1000;
      const start = performance.now();
      let n = 0;
      function turn() {
        window.fires++;
        on = !on;
        g.fillStyle = '#0000aa';
        g.fillRect(500, 0, 200, 30);
        if (on) {
          g.fillStyle = '#ffff55';
          g.fillText('HIDDEN MODE', 510, 20);
        }
        window.draws++;
        n++;
        setTimeout(turn, Math.ceil(start + (n + 1) * phase - performance.now()));
      }
      setTimeout(turn, Math.ceil(phase));
    </script></body>`,
  );
  // Taking turns, three times, so that both meet the machine as busy as it is.
  const rounds = [];
  for (let i = 0; i < 3; i++) {
    const mine = i === 0 ? game : await measure(blinking, readGame);
    const theirs = await measure(minimal, (p) =>
      p.evaluate(() => ({ fires: window.fires, draws: window.draws, drawMs: 0 })),
    );
    rounds.push({ mine, theirs, ratio: mine.busyMs / theirs.busyMs });
  }
  rounds.sort((a, b) => a.ratio - b.ratio);
  const middle = rounds[1];
  const perDraw = (m) => (m.draws > 0 ? m.busyMs / m.draws : NaN);
  console.log(
    `blink at the hidden-mode board, ${idleSeconds} s: main thread busy ${fixed(middle.mine.busyMs, 2)} ms ` +
      `(${fixed(middle.mine.busyMs / idleSeconds / 10, 3)} %), ${middle.mine.fires} timer fires, ${middle.mine.draws} draws, ` +
      `${fixed(perDraw(middle.mine), 3)} ms a draw (${fixed(middle.mine.drawMs / middle.mine.draws, 3)} ms of it in draw())`,
  );
  console.log(
    `a minimal page blinking one word, ${idleSeconds} s: main thread busy ${fixed(middle.theirs.busyMs, 2)} ms, ` +
      `${middle.theirs.fires} timer fires, ${middle.theirs.draws} draws; ratio ${fixed(middle.ratio, 2)}, the median of ` +
      `${rounds.map((r) => fixed(r.ratio, 2)).join(', ')} (aim: 1.1 at most)`,
  );
} finally {
  await chromium.close();
  server.close();
}
