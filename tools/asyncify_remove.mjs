// The functions of the page's module that can never be on the stack while the
// program waits, for Asyncify's remove-list: they are left as they are, and
// only what can wait is instrumented.
//
//   wasm-dis module.wasm | node tools/asyncify_remove.mjs WAIT... > remove.txt
//
// The module is the page linked without Asyncify and with its functions'
// names (--profiling-funcs). A function can wait when it calls one of the
// imports named WAIT, or a function that can wait, directly or through a
// function pointer of a type that some function in the table with that type
// and able to wait has (a virtual call of the host's key wait, say). Every
// other function that reaches an indirect call goes on the list.
//
// The list is one name a line, as emcc reads a response file. Names are as a
// person reads them, with their dots (which emcc turns into blanks) made '*',
// the list's wildcard; a pattern that would then also match a function that
// can wait is left out, and so is a name whose brackets do not pair
// ("operator->"), which the list's reader cannot take. Leaving a name out only
// costs size: a function missing from the list is instrumented if Asyncify's
// own analysis finds it may need it.
import { readFileSync } from 'node:fs';

const waits = new Set(process.argv.slice(2));
const text = readFileSync(0, 'utf8');

const unescape = (name) => name.replace(/\\([0-9a-fA-F]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));

// Types by their signature, as function headers spell them.
const typeOf = new Map(); // "(param i32)(result i32)" -> "$i32_=>_i32"
for (const m of text.matchAll(/^ \(type (\$\S+) \(func((?: \(param[^)]*\))*)((?: \(result[^)]*\))?)\)\)$/gm)) {
  typeOf.set(`${m[2].replace(/\s+/g, ' ').trim()}|${m[3].trim()}`, m[1]);
}
const signature = (header) => {
  const params = [...header.matchAll(/\(param (?:\$\S+ )?([^)]*)\)/g)].map((p) => p[1].trim()).join(' ');
  const result = (header.match(/\(result ([^)]*)\)/) || [])[1];
  return `${params ? `(param ${params})` : ''}|${result ? `(result ${result})` : ''}`;
};

const imports = new Set();
for (const m of text.matchAll(/^ \(import "[^"]*" "[^"]*" \(func (\$[^\s)]+)/gm)) imports.add(m[1]);

const functions = new Map(); // name -> { type, calls, indirect }
let current = null;
for (const line of text.split('\n')) {
  const header = line.match(/^ \(func (\$\S+)(.*)$/);
  if (header) {
    const key = signature(header[2]);
    // (param $0 i32) (param $1 i32) as the type section writes it: (param i32 i32)
    const spelled = key.replace(/^\(param ([^)]*)\)/, (_, p) => `(param ${p})`);
    current = { type: typeOf.get(spelled) ?? spelled, calls: new Set(), indirect: new Set() };
    functions.set(header[1], current);
    continue;
  }
  if (!current) continue;
  for (const m of line.matchAll(/\(call (\$[^\s)]+)/g)) current.calls.add(m[1]);
  for (const m of line.matchAll(/\(call_indirect (?:\$\S+ )?\(type (\$\S+)\)/g)) current.indirect.add(m[1]);
}

const table = new Set();
for (const m of text.matchAll(/^ \(elem [^\n]*$/gm)) {
  for (const name of m[0].matchAll(/\$[^\s)]+/g)) if (functions.has(name[0])) table.add(name[0]);
}

const isWait = (name) =>
  imports.has(name) &&
  (waits.has(unescape(name.slice(1))) || waits.has(unescape(name.slice(1)).replace(/^__asyncjs__/, '')));
const canWait = new Set();
const typesThatWait = new Set();
for (let changed = true; changed;) {
  changed = false;
  for (const [name, f] of functions) {
    if (canWait.has(name)) continue;
    const waits =
      [...f.calls].some((c) => isWait(c) || canWait.has(c)) || [...f.indirect].some((t) => typesThatWait.has(t));
    if (!waits) continue;
    canWait.add(name);
    if (table.has(name)) typesThatWait.add(f.type);
    changed = true;
  }
}
if (canWait.size === 0) {
  console.error(`asyncify_remove: no function calls ${[...waits].join(', ')}`);
  process.exit(1);
}

// Asyncify's own analysis leaves alone a function that reaches no indirect
// call (emcc tells it which imports can wait): such a function needs no place
// on the list, and one that the page's own link inlines or merges away would
// be a pattern that matches nothing there, and a warning.
const reachesOut = new Set();
for (let changed = true; changed;) {
  changed = false;
  for (const [name, f] of functions) {
    if (reachesOut.has(name)) continue;
    if (f.indirect.size === 0 && ![...f.calls].some((c) => reachesOut.has(c))) continue;
    reachesOut.add(name);
    changed = true;
  }
}

const pattern = (name) => unescape(name.slice(1)).replace(/\./g, '*');
const paired = (p) => {
  const open = { ')': '(', '>': '<', ']': '[', '}': '{' };
  const stack = [];
  for (const ch of p) {
    if ('(<[{'.includes(ch)) stack.push(ch);
    else if (open[ch] && stack.pop() !== open[ch]) return false;
  }
  return stack.length === 0;
};
const matcher = (p) =>
  new RegExp(
    `^${p
      .split('*')
      .map((s) => s.replace(/[\\^$+?()[\]{}|]/g, '\\$&'))
      .join('.*')}$`,
    's',
  );
const waiting = [...canWait].map((n) => unescape(n.slice(1)));
const every = [...functions.keys()].map((n) => unescape(n.slice(1)));
// Binaryen's wildcard match reads past the end of a name that the part of a
// pattern before one of its '*' matches whole (and aborts): such a pattern is
// left out too.
const overruns = (p) => {
  for (let k = p.indexOf('*'); k >= 0; k = p.indexOf('*', k + 1)) {
    const before = matcher(p.slice(0, k));
    if (every.some((n) => before.test(n))) return true;
  }
  return false;
};
const out = [];
for (const name of functions.keys()) {
  if (canWait.has(name) || !reachesOut.has(name)) continue;
  const p = pattern(name);
  if (!paired(p)) continue;
  if (p.includes('*') && (waiting.some((w) => matcher(p).test(w)) || overruns(p))) continue;
  out.push(p);
}
process.stdout.write(`${out.join('\n')}\n`);
console.error(`asyncify_remove: ${canWait.size} of ${functions.size} functions can wait`);
