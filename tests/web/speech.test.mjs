// The screen's words (src/hosts/web/page/speech.js) as a table: screens
// built cell by cell as the game draws them, and what a reader is given.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

const source = readFileSync(new URL('../../src/hosts/web/page/speech.js', import.meta.url), 'utf8');
globalThis.Module = { talven: {} };
vm.runInThisContext(source);
const speech = globalThis.Module.talven.speech;

const kHearts = 3;
const kDiamonds = 4;
const kClubs = 5;
const kSpades = 6;

// A blank screen of character codes, and text or codes put on it.
function blank() {
  return new Uint8Array(2000).fill(0x20);
}
function put(chars, row, column, what) {
  const codes = typeof what === 'string' ? [...what].map((c) => c.charCodeAt(0)) : what;
  codes.forEach((code, i) => {
    chars[row * 80 + column + i] = code;
  });
}
// A card box as the game draws it: a frame five cells wide, the rank and
// the suit in its middle (none for a card face down).
function cardBox(chars, row, column, card) {
  put(chars, row, column, [0xda, 0xc4, 0xc4, 0xc4, 0xbf]);
  put(chars, row + 1, column, [0xb3, 0x20, 0x20, 0x20, 0xb3]);
  put(chars, row + 2, column, [0xb3, 0x20, 0x20, 0x20, 0xb3]);
  put(chars, row + 3, column, [0xc0, 0xc4, 0xc4, 0xc4, 0xd9]);
  if (card === 'down') return;
  put(chars, row + 1, column + 2, card[0]);
  put(chars, row + 2, column + 2, [card[1]]);
}
// The board: cards by box number, the card to place, the prompt and what
// was typed, the banner, the score sheet's lines.
function board({ cards = {}, hand = null, prompt = 'number', typed = '', banner = '', sheet = null } = {}) {
  const chars = blank();
  put(chars, 1, 3, [0xda]);
  put(chars, 1, 43, [0xbf]);
  put(chars, 22, 3, [0xc0]);
  put(chars, 22, 43, [0xd9]);
  for (let row = 2; row <= 21; row++) for (const column of [11, 19, 27, 35]) put(chars, row, column, [0xb3]);
  for (let n = 1; n <= 25; n++) {
    const row = 2 + 4 * Math.floor((n - 1) / 5);
    const column = 4 + 8 * ((n - 1) % 5);
    put(chars, row + 3, column, '_______');
    if (cards[n]) cardBox(chars, row, column + 1, cards[n]);
    else put(chars, row + 2, column + 3, String(n));
  }
  if (hand) cardBox(chars, 2, 60, hand);
  if (prompt === 'number') put(chars, 7, 51, `ENTER A GRID NUMBER -> ${typed}`);
  if (prompt === 'last') put(chars, 7, 51, 'LAST CARD.  HIT ANY KEY.    ');
  if (banner) put(chars, 0, 56, banner);
  if (sheet) {
    put(chars, 1, 47, [0xda]);
    put(chars, 3, 49, 'HANDS ACROSS');
    sheet.forEach((line, i) => put(chars, 4 + i, 52, `${line[0].padEnd(20)}${String(line[1]).padStart(3)}`));
    put(chars, 21, 49, 'TOTAL SCORE            60');
    put(chars, 23, 26, 'Hit any key to continue');
  }
  return chars;
}
function text(rows) {
  const chars = blank();
  rows.forEach((row, i) => put(chars, i, 0, row));
  return chars;
}

test('a card in words', () => {
  for (const [rank, suit, words] of [
    ['A', kSpades, 'ace of spades'],
    ['7', kHearts, 'seven of hearts'],
    ['10', kDiamonds, 'ten of diamonds'],
    ['J', kClubs, 'jack of clubs'],
    ['Q', kHearts, 'queen of hearts'],
    ['K', kSpades, 'king of spades'],
  ]) {
    assert.equal(speech.cardWords(rank, suit), words);
  }
});

test('a row of text: suits named, frames and underscores blank, blanks as one', () => {
  for (const [codes, expected] of [
    [[0xb3, 0x20, 0x37, 0x20, 0x03, 0xb3], '7 hearts'],
    [[0x41, 0x06, 0x5f, 0x5f, 0x20, 0x78], 'A spades x'],
    [[0xc9, 0xcd, 0xcd, 0xbb, 0xdb, 0xb0], ''],
    [[0x63, 0x61, 0x66, 0x82], 'café'],
  ]) {
    const chars = blank();
    put(chars, 3, 10, codes);
    assert.equal(speech.textOf(chars, 3), expected, JSON.stringify(codes));
  }
});

test('the board read from the screen, each box in order', () => {
  const cases = [
    ['a text screen', text(['Hit any key to continue']), null],
    ['an empty board', board({ hand: ['7', kHearts] }), { hand: '7', placed: [], prompt: 'number' }],
    [
      'cards placed, a number typed',
      board({ cards: { 1: ['A', kSpades], 25: ['10', kClubs] }, hand: ['2', kHearts], typed: '1' }),
      { hand: '2', placed: [1, 25], prompt: 'number', typed: '1' },
    ],
    ['hidden mode', board({ cards: { 7: 'down' }, banner: ' HIDDEN MODE' }), { placed: [7], down: [7] }],
    ['the last card', board({ hand: ['K', kSpades], prompt: 'last' }), { prompt: 'last' }],
  ];
  for (const [name, chars, expected] of cases) {
    const read = speech.readBoard(chars);
    if (expected === null) {
      assert.equal(read, null, name);
      continue;
    }
    assert.equal(read.boxes.length, 25, name);
    if (expected.hand) assert.equal(read.hand.rank, expected.hand, name);
    if (expected.prompt) assert.equal(read.prompt, expected.prompt, name);
    if (expected.typed) assert.equal(read.typed, expected.typed, name);
    const placed = read.boxes.map((b, i) => (b === 'empty' ? 0 : i + 1)).filter((n) => n);
    assert.deepEqual(placed, expected.placed ?? [], name);
    for (const n of expected.down ?? []) assert.equal(read.boxes[n - 1], 'down', name);
  }
  // A window over some boxes: not the board any more.
  assert.equal(speech.readBoard(questionOverBoard()), null);
});

// The question's window over the board, as the game draws it: a frame of
// solid blocks with its title in brackets.
function questionOverBoard() {
  const chars = board({ cards: { 7: ['7', kHearts] } });
  const across = (row, title) => {
    put(chars, row, 13, Array(57).fill(0xdb));
    if (title) put(chars, row, 14, title);
  };
  across(7, '[HIT Y OR N]');
  for (let row = 8; row < 13; row++) {
    put(chars, row, 13, [0xdb, ...Array(55).fill(0x20), 0xdb]);
  }
  across(13, '');
  put(chars, 9, 23, 'DO YOU WANT TO RECORD HIGH SCORES IN');
  put(chars, 11, 21, 'AN ALL-TIME HIGH SCORE FILE ON THE DISK?');
  return chars;
}

test("the mirror's lines: the card to place, the prompt, the 25 boxes, the score", () => {
  const lines = speech.screenLines(board({ cards: { 7: ['7', kHearts] }, hand: ['A', kSpades] }));
  assert.equal(lines[0], 'Card to place: ace of spades.');
  assert.match(lines[1], /^Type a box number and Enter/);
  assert.deepEqual(lines.slice(2, 9), [
    'box 1: empty',
    'box 2: empty',
    'box 3: empty',
    'box 4: empty',
    'box 5: empty',
    'box 6: empty',
    'box 7: seven of hearts',
  ]);
  assert.equal(lines.length, 2 + 25);
  const sheet = speech.screenLines(
    board({
      prompt: null,
      sheet: [
        ['Bust', 0],
        ['Pair', 5],
        ['Two Pair', 15],
        ['Bust', 0],
        ['Flush', 25],
      ],
    }),
  );
  assert.deepEqual(sheet.slice(0, 2), ['Row 1: Bust, 0 points.', 'Row 2: Pair, 5 points.']);
  assert.ok(sheet.includes('Total score: 60.'));
  assert.ok(sheet.includes('Hit any key to continue.'));
  const hidden = speech.screenLines(board({ cards: { 3: 'down' }, banner: ' HIDDEN MODE' }));
  assert.equal(hidden[0], 'Hidden mode.');
  assert.ok(hidden.includes('box 3: a card face down'));
  // A question over the board: its words alone.
  assert.deepEqual(speech.screenLines(questionOverBoard()), [
    'HIT Y OR N',
    'DO YOU WANT TO RECORD HIGH SCORES IN',
    'AN ALL-TIME HIGH SCORE FILE ON THE DISK?',
  ]);
  // A window on another screen framed where the board is (the tables' "NEW
  // HIGH SCORE!") leaves the rest of the screen read.
  const tables = text(['', '', '', '          ALL-TIME HIGH SCORES']);
  put(tables, 1, 3, [0xda]);
  put(tables, 1, 43, [0xbf]);
  put(tables, 22, 3, [0xc0]);
  put(tables, 16, 6, [0xda, ...'[NEW HIGH SCORE!]'.split('').map((c) => c.charCodeAt(0)), 0xc4, 0xbf]);
  put(tables, 17, 6, [0xb3, ...Array(18).fill(0x20), 0xb3]);
  put(tables, 17, 8, 'YOUR INITIALS');
  put(tables, 18, 6, [0xc0, ...Array(18).fill(0xc4), 0xd9]);
  assert.deepEqual(speech.screenLines(tables), ['ALL-TIME HIGH SCORES', '[NEW HIGH SCORE!]', 'YOUR INITIALS']);
  // The title's name, drawn in blocks, is said.
  const title = text(['', '[Free software from Talven]']);
  for (let i = 80 * 5; i < 80 * 5 + 200; i++) title[i] = 0xdb;
  put(title, 23, 15, 'Hit ENTER to begin or SPACE BAR to skip the rules');
  assert.deepEqual(speech.screenLines(title), [
    'POKER PATCHWORK',
    '[Free software from Talven]',
    'Hit ENTER to begin or SPACE BAR to skip the rules',
  ]);
});

test('what is said when the screen changes', () => {
  const first = board({ hand: ['7', kHearts] });
  for (const [name, before, now, said] of [
    [
      'the board comes',
      text(['Hit any key']),
      first,
      'The board. Card to place: seven of hearts. Type a box number and Enter; 99 quits, H shows the rules, X starts a new game.',
    ],
    ['a digit typed', first, board({ hand: ['7', kHearts], typed: '7' }), 'Typed so far: 7.'],
    [
      'a card placed',
      board({ hand: ['7', kHearts], typed: '7' }),
      board({ cards: { 7: ['7', kHearts] }, hand: ['A', kSpades] }),
      'Seven of hearts in box 7. Next card: ace of spades.',
    ],
    [
      'the last card comes',
      board({ hand: ['2', kClubs] }),
      board({ cards: { 1: ['2', kClubs] }, hand: ['K', kDiamonds], prompt: 'last' }),
      'Two of clubs in box 1. Next card: king of diamonds. Last card: it goes in box 2. Hit any key.',
    ],
    [
      'hidden mode',
      board({ hand: ['2', kClubs] }),
      board({ cards: { 4: 'down' }, hand: ['3', kClubs] }),
      'A card in box 4. Next card: three of clubs.',
    ],
    ['nothing changed', first, first, ''],
    [
      'another screen: what changed',
      text(['ALL-TIME HIGH SCORES', '   ===>']),
      text(['ALL-TIME HIGH SCORES', '   ===> abc']),
      'abc',
    ],
  ]) {
    assert.equal(speech.changeWords(before, now), said, name);
  }
  const sheet = speech.changeWords(
    board({ cards: { 25: ['3', kClubs] }, prompt: null }),
    board({ cards: { 25: ['3', kClubs] }, prompt: null, sheet: [['Pair', 5]] }),
  );
  assert.equal(sheet, 'Total score: 60. Row 1: Pair, 5 points. Hit any key to continue.');
});

test('a refused key in words', () => {
  const placed = { 7: ['7', kHearts] };
  for (const [name, before, now, said] of [
    ['a box taken', board({ cards: placed, typed: '7' }), board({ cards: placed }), 'Box 7 is taken.'],
    ['no such box', board({ typed: '30' }), board(), 'There is no box 30: the boxes are 1 to 25.'],
    ['box 0', board({ typed: '0' }), board(), 'There is no box 0: the boxes are 1 to 25.'],
    ['a third digit', board({ typed: '12' }), board({ typed: '12' }), 'A box number has two digits at most.'],
    ['Enter with no number', board(), board(), 'Type a box number first.'],
    ['elsewhere', text(['HIT Y OR N']), text(['HIT Y OR N']), 'Refused.'],
    ['before any screen', null, null, 'Refused.'],
  ]) {
    assert.equal(speech.refusalWords(before, now), said, name);
  }
});
