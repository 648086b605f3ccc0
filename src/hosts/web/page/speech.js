// What a screen reader is given, decided from the screen's characters alone
// (page 0's 2000 codes, row by row): the board as the game shows it (the
// card to place, the 25 boxes, the prompt, the score sheet) in sentences,
// any other screen as its rows of text, and what to say when it changes.
// Pure functions, no page: tests/web/speech.test.mjs runs them as a table.
Module.talven.speech = (() => {
  // Code page 437 as Unicode; the codes that only draw (frames, shades,
  // blocks, the boxes' underscored bottom lines) are blanks, and the suits
  // are named.
  const kHigh =
    'ÇüéâäåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»' +
    '                                                ' +
    'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²  ';
  const kLow = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
  const kSuits = { 3: 'hearts', 4: 'diamonds', 5: 'clubs', 6: 'spades' };
  const kRanks = {
    A: 'ace',
    2: 'two',
    3: 'three',
    4: 'four',
    5: 'five',
    6: 'six',
    7: 'seven',
    8: 'eight',
    9: 'nine',
    10: 'ten',
    J: 'jack',
    Q: 'queen',
    K: 'king',
  };

  const at = (chars, row, column) => chars[row * 80 + column];

  // The text of row from column `from` up to `to` (not included): runs of
  // blanks as one, no blank at either end.
  function textOf(chars, row, from = 0, to = 80) {
    let text = '';
    for (let column = from; column < to; column++) {
      const code = at(chars, row, column);
      let piece;
      if (kSuits[code]) piece = ` ${kSuits[code]} `;
      else if (code === 0x5f || code === 0) piece = ' ';
      else if (code < 32) piece = kLow[code];
      else if (code < 127) piece = String.fromCharCode(code);
      else if (code >= 128 && code < 255) piece = kHigh[code - 128];
      else piece = ' ';
      text += piece;
    }
    return text.replace(/\s+/g, ' ').trim();
  }

  // "seven of hearts", from the rank as the card shows it and the suit's code.
  function cardWords(rank, suit) {
    return `${kRanks[rank]} of ${kSuits[suit]}`;
  }
  const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);

  // A card box's face: its frame's top left corner at row, column, the rank
  // one row down in the middle (a ten takes the right corner's place too),
  // the suit under it. null when no card box is there, 'down' for a box
  // with no face (hidden mode), else { rank, suit }.
  function cardAt(chars, row, column) {
    if (at(chars, row, column) !== 0xda || at(chars, row, column + 4) !== 0xbf) return null;
    const rank = textOf(chars, row + 1, column + 1, column + 4);
    const suit = at(chars, row + 2, column + 2);
    if (rank === '' && (suit === 0x20 || suit === 0)) return 'down';
    if (!kRanks[rank] || !kSuits[suit]) return null;
    return { rank, suit };
  }

  const kPrompt = 'ENTER A GRID NUMBER ->';
  const kLastCard = 'LAST CARD. HIT ANY KEY.';

  // The board, or null when the screen does not show it whole: each of the
  // 25 boxes a card ({ rank, suit }), 'down' or 'empty'; the card to place
  // (null when none shows); the prompt ('number', 'last' or null), the
  // digits typed after it, the banner of the hand's mode, the score sheet
  // when it shows (its lines and the total), and the line under the board.
  function readBoard(chars) {
    if (at(chars, 1, 3) !== 0xda || at(chars, 22, 3) !== 0xc0 || at(chars, 1, 43) !== 0xbf) return null;
    const boxes = [];
    for (let n = 1; n <= 25; n++) {
      const row = 2 + 4 * Math.floor((n - 1) / 5);
      const column = 4 + 8 * ((n - 1) % 5);
      const card = cardAt(chars, row, column + 1);
      if (card) {
        boxes.push(card);
        continue;
      }
      // An empty box: its number in its third row, nothing else in it.
      const lines = [0, 1, 2].map((i) => textOf(chars, row + i, column, column + 7));
      if (lines[0] !== '' || lines[1] !== '' || lines[2] !== String(n)) return null;
      boxes.push('empty');
    }
    const hand = cardAt(chars, 2, 60);
    const promptText = textOf(chars, 7, 51, 80);
    let prompt = null;
    if (promptText.startsWith(kPrompt)) prompt = 'number';
    else if (promptText === kLastCard) prompt = 'last';
    const typed = prompt === 'number' ? textOf(chars, 7, 74, 76) : '';
    const banner = textOf(chars, 0, 50, 80);
    let sheet = null;
    if (at(chars, 1, 47) === 0xda && textOf(chars, 3, 49, 76) === 'HANDS ACROSS') {
      const lines = [];
      // (No destructuring in this loop: the build's minifier drops it.)
      for (const group of [
        { row: 4, what: 'row', count: 5 },
        { row: 11, what: 'column', count: 5 },
        { row: 18, what: 'diagonal', count: 2 },
      ]) {
        for (let i = 0; i < group.count; i++) {
          const found = /^(.*\S) +(-?\d+)$/.exec(textOf(chars, group.row + i, 49, 76));
          if (found) lines.push({ what: group.what, index: i + 1, hand: found[1], points: Number(found[2]) });
        }
      }
      const total = /^TOTAL SCORE +(-?\d+)$/.exec(textOf(chars, 21, 49, 76));
      sheet = { lines, total: total ? Number(total[1]) : null };
    }
    return { boxes, hand, prompt, typed, banner, sheet, more: textOf(chars, 23) };
  }

  const kDiagonals = ['from box 1 to box 25', 'from box 5 to box 21'];
  function sheetLine(line) {
    const where =
      line.what === 'diagonal' ? `Diagonal ${kDiagonals[line.index - 1]}` : `${capital(line.what)} ${line.index}`;
    return `${where}: ${line.hand}, ${line.points} ${line.points === 1 ? 'point' : 'points'}.`;
  }

  function boxWords(n, box) {
    if (box === 'empty') return `box ${n}: empty`;
    if (box === 'down') return `box ${n}: a card face down`;
    return `box ${n}: ${cardWords(box.rank, box.suit)}`;
  }

  const emptyBoxes = (board) => board.boxes.map((b, i) => (b === 'empty' ? i + 1 : 0)).filter((n) => n > 0);

  // The prompt as a sentence.
  function promptWords(board) {
    if (board.prompt === 'number') {
      const typed = board.typed === '' ? '' : ` Typed so far: ${board.typed}.`;
      return `Type a box number and Enter; 99 quits, H shows the rules, X starts a new game.${typed}`;
    }
    if (board.prompt === 'last') {
      const empty = emptyBoxes(board);
      return `Last card: it goes in box ${empty.length === 1 ? empty[0] : empty[0] || 25}. Hit any key.`;
    }
    return '';
  }

  // The board's lines for the mirror, in reading order.
  function boardLines(board) {
    const lines = [];
    if (board.banner !== '') lines.push(`${capital(board.banner.toLowerCase())}.`);
    if (board.hand && board.hand !== 'down')
      lines.push(`Card to place: ${cardWords(board.hand.rank, board.hand.suit)}.`);
    const prompt = promptWords(board);
    if (prompt !== '') lines.push(prompt);
    if (board.sheet) {
      for (const line of board.sheet.lines) lines.push(sheetLine(line));
      if (board.sheet.total !== null) lines.push(`Total score: ${board.sheet.total}.`);
      if (board.more !== '') lines.push(`${board.more}.`);
    }
    board.boxes.forEach((box, i) => lines.push(boxWords(i + 1, box)));
    return lines;
  }

  // The title screen's name, which it draws in blocks.
  const kTitleLine = 'Hit ENTER to begin or SPACE BAR to skip the rules';
  function titleName(chars) {
    if (textOf(chars, 23) !== kTitleLine) return null;
    let blocks = 0;
    for (let i = 80 * 4; i < 80 * 20; i++) if (chars[i] === 0xdb) blocks++;
    return blocks > 100 ? 'POKER PATCHWORK' : null;
  }

  // A window with a title in brackets on its top line ("[HIT Y OR N]"),
  // drawn over something: its title and the lines inside its frame, or null.
  const isFrame = (code) => code >= 0xb0 && code <= 0xdf;
  function windowOver(chars) {
    for (let row = 0; row < 24; row++) {
      for (let column = 1; column < 79; column++) {
        if (at(chars, row, column) !== 0x5b || !isFrame(at(chars, row, column - 1))) continue;
        const close = textOf(chars, row, column, 80).indexOf(']');
        if (close < 0) continue;
        let left = column - 1;
        while (left > 0 && isFrame(at(chars, row, left - 1))) left--;
        let right = column + 1;
        while (right < 79 && (at(chars, row, right) !== 0x5d || !isFrame(at(chars, row, right + 1)))) right++;
        while (right < 79 && isFrame(at(chars, row, right + 1))) right++;
        let bottom = row;
        while (bottom < 24 && isFrame(at(chars, bottom + 1, left)) && isFrame(at(chars, bottom + 1, right))) bottom++;
        if (bottom === row || right - left < 4) continue;
        const title = textOf(chars, row, left, right + 1).replace(/^\[\s*|\s*\]$/g, '');
        const lines = [title];
        for (let r = row + 1; r < bottom; r++) {
          const text = textOf(chars, r, left + 1, right);
          if (text !== '') lines.push(text);
        }
        return lines;
      }
    }
    return null;
  }
  // The board, whether or not something covers some of its boxes: its
  // frame's corners and, below where a question goes, its lines between the
  // boxes of the last row and the last row's top.
  const boardUnder = (chars) =>
    at(chars, 1, 3) === 0xda &&
    at(chars, 22, 3) === 0xc0 &&
    at(chars, 1, 43) === 0xbf &&
    [11, 19, 27, 35].every((column) => at(chars, 21, column) === 0xb3) &&
    at(chars, 17, 4) === 0x5f;

  // Every line for the mirror: the board in sentences; a window over the
  // board (a question) as its own words; or the rows of text (the title's
  // name first where it is drawn in blocks).
  function screenLines(chars) {
    const board = readBoard(chars);
    if (board) return boardLines(board);
    const over = boardUnder(chars) ? windowOver(chars) : null;
    if (over) return over;
    const lines = [];
    const name = titleName(chars);
    if (name) lines.push(name);
    for (let row = 0; row < 25; row++) {
      const text = textOf(chars, row);
      if (text !== '') lines.push(text);
    }
    return lines;
  }

  // What to say when the screen changes from before to now (either may be
  // null: no screen yet): a card placed and the next one, the board when it
  // comes, the score; on other screens, the text of the cells that changed.
  function changeWords(before, now) {
    const was = before ? readBoard(before) : null;
    const board = readBoard(now);
    if (board) {
      const said = [];
      if (was) {
        board.boxes.forEach((box, i) => {
          if (was.boxes[i] === 'empty' && box !== 'empty') {
            said.push(
              box === 'down' ? `A card in box ${i + 1}.` : `${capital(cardWords(box.rank, box.suit))} in box ${i + 1}.`,
            );
          }
        });
      } else {
        said.push('The board.');
      }
      const handChanged =
        board.hand &&
        board.hand !== 'down' &&
        (!was || !was.hand || cardWords(was.hand.rank, was.hand.suit) !== cardWords(board.hand.rank, board.hand.suit));
      if (handChanged) {
        const next = said.length > 0 && was ? 'Next card' : 'Card to place';
        said.push(`${next}: ${cardWords(board.hand.rank, board.hand.suit)}.`);
      }
      if (board.prompt !== (was && was.prompt) || (!was && board.prompt)) {
        const prompt = promptWords(board);
        if (prompt !== '' && (board.prompt === 'last' || !was)) said.push(prompt);
      } else if (board.prompt === 'number' && was && board.typed !== was.typed && board.typed !== '') {
        said.push(`Typed so far: ${board.typed}.`);
      }
      if (board.sheet && !(was && was.sheet)) {
        if (board.sheet.total !== null) said.push(`Total score: ${board.sheet.total}.`);
        for (const line of board.sheet.lines) said.push(sheetLine(line));
        if (board.more !== '') said.push(`${board.more}.`);
      }
      return said.join(' ');
    }
    const lines = [];
    const name = !before || titleName(before) === null ? titleName(now) : null;
    if (name) lines.push(name);
    for (let row = 0; row < 25; row++) {
      let from = 80;
      let to = 0;
      for (let column = 0; column < 80; column++) {
        if (!before || at(before, row, column) !== at(now, row, column)) {
          from = Math.min(from, column);
          to = column + 1;
        }
      }
      if (from >= to) continue;
      // The changed cells and the word they fall in.
      while (from > 0 && at(now, row, from - 1) > 32 && at(now, row, from - 1) < 127) from--;
      while (to < 80 && at(now, row, to) > 32 && at(now, row, to) < 127) to++;
      const text = textOf(now, row, from, to);
      if (text !== '') lines.push(text);
    }
    return lines.join('\n');
  }

  // The words for a refused key (the game's short high tone), from the board
  // before the key and after it: a box taken, a number with no box, a third
  // digit; elsewhere, that the key was refused.
  function refusalWords(before, now) {
    const was = before ? readBoard(before) : null;
    const board = now ? readBoard(now) : null;
    if (was && board && was.prompt === 'number' && board.prompt === 'number') {
      if (board.typed !== '' && board.typed === was.typed) return 'A box number has two digits at most.';
      const n = Number(was.typed);
      if (was.typed === '') return 'Type a box number first.';
      if (n >= 1 && n <= 25 && board.boxes[n - 1] !== 'empty') return `Box ${n} is taken.`;
      return `There is no box ${n}: the boxes are 1 to 25.`;
    }
    return 'Refused.';
  }

  return { textOf, cardWords, readBoard, boardLines, screenLines, changeWords, refusalWords };
})();
