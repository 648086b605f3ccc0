// The page's coach: the size of its files (the module is fetched at the first
// hand it rates, the script with the page), and how long its worker takes to
// rate a hand at the default strength in headless Chromium: hands of random
// deals, half placed in the first empty box, half in random boxes, each
// handed to the coach as the game hands it over. Needs the web build and the
// test's driver (tests/web).
//   node bench/web_coach.mjs [build/web] [hands]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

process.env.TALVEN_WEB_DIR = resolve(process.argv[2] ?? 'build/web');
const hands = Number(process.argv[3] ?? 10);
const { launch, open, startServer } = await import('../tests/web/harness.mjs');

const size = (name) => {
  const bytes = readFileSync(join(process.env.TALVEN_WEB_DIR, name));
  return { raw: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
};
const total = { raw: 0, gzipped: 0 };
for (const name of ['coach.js', 'coach_worker.js', 'talven-coach.js', 'talven-coach.wasm']) {
  const one = size(name);
  total.raw += one.raw;
  total.gzipped += one.gzipped;
  console.log(`${name}: ${one.raw} bytes, ${one.gzipped} gzipped`);
}
console.log(`the coach's files: ${total.raw} bytes, ${total.gzipped} gzipped`);

// A small seeded generator, so every run rates the same hands.
let state = 20260305;
const random = (n) => {
  state = (Math.imul(state, 1103515245) + 12345) >>> 0;
  return Math.floor((state / 2 ** 32) * n);
};
const shuffled = (xs) => {
  for (let i = xs.length - 1; i > 0; i--) {
    const j = random(i + 1);
    [xs[i], xs[j]] = [xs[j], xs[i]];
  }
  return xs;
};
const deck = [];
for (let suit = 1; suit <= 4; suit++) for (let rank = 1; rank <= 13; rank++) deck.push(suit * 100 + rank);

const server = await startServer();
const chromium = await launch();
try {
  const page = await open(chromium.browser, server.origin);
  const times = [];
  for (let h = 0; h < hands; h++) {
    const cards = shuffled([...deck]).slice(0, 25);
    const boxes = Array.from({ length: 25 }, (_, i) => i + 1);
    if (h % 2 === 1) shuffled(boxes);
    const ms = await page.evaluate(
      (c, b, n) =>
        new Promise((done) => {
          talvenCoach.hand(c, b);
          const check = () => (talvenCoach.status.rated > n ? done(talvenCoach.status.ms) : setTimeout(check, 20));
          check();
        }),
      cards,
      boxes,
      h,
    );
    times.push(ms);
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(
    `the worker's rating of a hand at the default strength, ${hands} hands: median ${Math.round(
      sorted[Math.floor(hands / 2)],
    )} ms, ${Math.round(sorted[0])} to ${Math.round(sorted[hands - 1])} ms`,
  );
} finally {
  await chromium.close();
  server.close();
}
