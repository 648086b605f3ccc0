// The browser host's figures: the size of what a page loads, the time from
// loading to the title screen, from a key to the changed canvas, and the CPU
// the page uses while it waits for a key. Needs the web build and the test's
// driver (tests/web).
//   node bench/web_page.mjs [build/web] [seconds of idle]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';

process.env.TALVEN_WEB_DIR = resolve(process.argv[2] ?? 'build/web');
const idleSeconds = Number(process.argv[3] ?? 5);
const { launch, open, startServer, status, waitForKeyWait } = await import('../tests/web/harness.mjs');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x, digits = 1) => x.toFixed(digits);

let rawTotal = 0;
let gzipTotal = 0;
for (const name of ['index.html', 'talven.js', 'talven.wasm']) {
  const bytes = readFileSync(join(process.env.TALVEN_WEB_DIR, name));
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  if (name !== 'index.html') {
    rawTotal += bytes.length;
    gzipTotal += gzipped;
  }
  console.log(`${name}: ${bytes.length} bytes, ${gzipped} gzipped`);
}
console.log(`wasm + js: ${fixed(rawTotal / 1024)} KiB, ${fixed(gzipTotal / 1024)} KiB gzipped`);

const server = await startServer();
const chromium = await launch();
try {
  // Load to title: from the start of navigation to the program's first key wait.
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
  console.log(`load to first picture: median ${fixed(median(firsts))} ms of 10`);
  console.log(`load to title screen: median ${fixed(median(loads))} ms of 10 (${fixed(Math.min(...loads))} to ${fixed(Math.max(...loads))})`);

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
  console.log(`key to changed canvas: median ${fixed(median(delays), 2)} ms of ${delays.length} (max ${fixed(Math.max(...delays), 2)})`);

  // Idle: the page waits for a key at the board. The renderer's own CPU time
  // from /proc, and the main thread's task time from the DevTools protocol.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async (name) => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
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
  const ticks = () => renderers().reduce((sum, pid) => {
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
  console.log(`idle at the board, ${idleSeconds} s: main thread busy ${fixed((task1 - task0) * 1000, 2)} ms ` +
              `(${fixed(((task1 - task0) / idleSeconds) * 100, 3)} %), renderer processes ${ticks1 - ticks0} ticks of 1/${hz} s ` +
              `(${fixed(((ticks1 - ticks0) / hz / idleSeconds) * 100, 2)} % of a core), ${draws1 - draws0} draws`);
} finally {
  await chromium.close();
  server.close();
}
