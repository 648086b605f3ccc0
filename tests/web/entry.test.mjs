// What the page keeps when it goes away while the initials of a new entry
// are typed: a reload or a closed tab at every step of the entry (before the
// first letter, after each letter, after Enter) leaves the table a quit at
// that moment leaves, which the headless host shows (--end-now).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  expect,
  handSteps,
  kNow,
  launch,
  open,
  play,
  startServer,
  storedFiles,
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

// Past the hand and the question to the entry of the initials.
const kToTheEntry = [...handSteps(), '=k', '=y'];
const kMoments = [
  ['before the first letter', []],
  ['after the first letter', ['=a']],
  ['after the second letter', ['=ab']],
  ['after the third letter', ['=abc']],
  ['after Enter', ['=abc', 'Enter']],
];

function tableAfterAQuit(t, steps) {
  const folder = testFolder(t, 'entry');
  expect(folder, steps, ['--end-now']);
  return readFileSync(join(folder, 'TALVEN.HGH'));
}

describe('the entry of the initials, as the page goes away', () => {
  for (const [moment, typed] of kMoments) {
    for (const how of ['reload', 'close']) {
      test(`a ${how === 'reload' ? 'reload' : 'closed tab'} ${moment} keeps the table a quit then keeps`, async (t) => {
        const steps = [...kToTheEntry, ...typed];
        const expected = tableAfterAQuit(t, steps);
        // A context of its own: its storage starts empty.
        const context = await chromium.browser.createBrowserContext();
        t.after(() => context.close());
        let page = await open(context, server.origin, `now=${kNow}`);
        await play(page, steps);
        if (how === 'reload') {
          await page.reload();
          await waitForKeyWait(page, 0);
        } else {
          await page.close({ runBeforeUnload: false });
          page = await open(context, server.origin, `now=${kNow}`);
        }
        const files = await storedFiles(page);
        assert.deepEqual(Object.keys(files), ['TALVEN.HGH'], 'only the table is kept, no temporary file');
        assert.equal(files['TALVEN.HGH'].toString('latin1'), expected.toString('latin1'));
      });
    }
  }
});
