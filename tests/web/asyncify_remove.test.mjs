// tools/asyncify_remove.mjs on a module in miniature (asyncify_remove.wat),
// assembled and disassembled by Binaryen as the build disassembles the page:
// no pattern on the remove-list matches a function that can reach a wait, and
// every other function that reaches an indirect call is on it, unless its
// name cannot be a pattern there.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

const kTool = resolve('tools/asyncify_remove.mjs');
const kFixture = resolve('tests/web/asyncify_remove.wat');
const kWaits = ['PageWait', 'PageLock'];

// Each function of the fixture: whether it can wait, its pattern on the list
// (null: none), and why.
const kFunctions = [
  ['WaitForKey', true, null, 'calls the wait PageWait'],
  ['Present', false, null, 'calls only an import that is no wait, which Asyncify knows'],
  ['Sound', false, null, 'calls only an import that is no wait, which Asyncify knows'],
  ['Lock', true, null, 'calls __asyncjs__PageLock, the import of the async wait PageLock'],
  ['ReadKey()', true, null, 'calls through the table with the type of WaitForKey, which is there and waits'],
  ['PlayTone', false, 'PlayTone', 'calls through the table with a type whose functions there (Sound) never wait'],
  ['Compare', false, 'Compare', 'calls through the table with the type of Lock, which waits but is not there'],
  ['Main()', true, null, 'calls ReadKey() with no arguments, on one line'],
  ['Quit()', true, null, 'calls Main()'],
  ['Helper.1', false, null, 'calls only Present'],
  ['Draw.2', false, null, 'Draw*2 would also match Draw later 2, which waits'],
  ['Draw later 2', true, null, 'calls the wait PageWait'],
  ['Handle::operator->() const', false, null, "the list's reader cannot take brackets that do not pair"],
  ['Key', false, null, 'calls nothing: Asyncify leaves it alone'],
  ['Key.1', false, null, 'calls only Key, which calls nothing'],
  ['KeyRead', false, 'KeyRead', 'calls PlayTone, which calls through the table'],
  ['Tone.1', false, 'Tone*1', "calls PlayTone; its dot is the list's wildcard"],
  ['KeyRead.1', false, null, "Binaryen's match of KeyRead*1 reads past the end of the name KeyRead"],
];

// Binaryen's wildcard match: '*' is any run of characters.
const matches = (pattern, name) =>
  new RegExp(
    `^${pattern
      .split('*')
      .map((s) => s.replace(/[\\^$+?.()[\]{}|]/g, '\\$&'))
      .join('.*')}$`,
    's',
  ).test(name);

let folder;
let wat;
let run;
let made; // the list for kWaits
before(() => {
  folder = mkdtempSync(join(tmpdir(), 'talven-asyncify-'));
  const wasm = join(folder, 'fixture.wasm');
  execFileSync('wasm-as', ['-g', kFixture, '-o', wasm]);
  wat = execFileSync('wasm-dis', [wasm], { encoding: 'utf8' });
  run = (waits) => {
    const result = spawnSync('node', [kTool, ...waits], { input: wat, encoding: 'utf8' });
    return {
      status: result.status,
      list: result.stdout.split('\n').filter((line) => line !== ''),
      note: result.stderr,
    };
  };
  made = run(kWaits);
});
after(() => rmSync(folder, { recursive: true, force: true }));

describe('the remove-list of a module', () => {
  test('the disassembly writes the call with no arguments on one line, as in the page', () => {
    assert.match(wat, /^ {2}\(call \$ReadKey\\28\\29\)$/m);
  });

  test("is the patterns of the functions that never wait, in the module's order, and says how many can wait", () => {
    const { status, list, note } = made;
    assert.equal(status, 0, note);
    assert.deepEqual(
      list,
      kFunctions.filter(([, , pattern]) => pattern !== null).map(([, , pattern]) => pattern),
    );
    const waiting = kFunctions.filter(([, waits]) => waits).length;
    assert.match(note, new RegExp(`asyncify_remove: ${waiting} of ${kFunctions.length} functions can wait`));
  });

  for (const [name, waits, pattern, why] of kFunctions) {
    const what = waits
      ? 'can wait: no pattern matches it'
      : pattern
        ? `never waits: on the list as ${pattern}`
        : 'never waits, and is not on the list';
    test(`${name} ${what} (${why})`, () => {
      const { list } = made;
      const matching = list.filter((p) => matches(p, name));
      if (waits) assert.deepEqual(matching, []);
      else if (pattern) assert.ok(list.includes(pattern), list.join(', '));
      else assert.deepEqual(matching, []);
    });
  }

  test('with waits that no function calls it fails, and writes no list', () => {
    const { status, list, note } = run(['PageSleep']);
    assert.equal(status, 1);
    assert.deepEqual(list, []);
    assert.match(note, /no function calls PageSleep/);
  });
});
