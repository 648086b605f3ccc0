// Less motion on the page: the browser's reduced-motion setting, or the
// address's motion=reduced (the address wins), shows the title's window
// whole at once, drawn once, where it otherwise grows out of its centre over
// many frames.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { kNow, launch, startServer, status, waitForKeyWait } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server.close());

test('windows appear whole with less motion asked for', async (t) => {
  const chromium = await launch();
  t.after(() => chromium.close());
  const cases = [
    { reduce: false, query: '', whole: false },
    { reduce: true, query: '', whole: true },
    { reduce: false, query: '&motion=reduced', whole: true },
    { reduce: true, query: '&motion=full', whole: false },
  ];
  for (const c of cases) {
    const page = await chromium.browser.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: c.reduce ? 'reduce' : 'no-preference' }]);
    await page.goto(`${server.origin}/?now=${kNow}${c.query}`);
    await waitForKeyWait(page, 0);
    const s = await status(page);
    const name = `reduce ${c.reduce}, query "${c.query}": ${s.draws} draws before the title waited`;
    assert.equal(await page.evaluate(() => document.getElementById('problems').textContent), '', name);
    // Whole at once: the power-on screen and the title, a draw each; growing:
    // a draw for each frame of the growth.
    if (c.whole) assert.ok(s.draws <= 3, name);
    else assert.ok(s.draws >= 10, name);
    t.diagnostic(name);
    await page.close();
  }
});
