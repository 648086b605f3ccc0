#!/usr/bin/python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/seed-*) from the
cases of the ordinary tests: key sequences of the terminal's input table, the
all-time files of the session tests, the game's melodies and the console's
music cases, and key streams of whole hands. Run it after changing a case."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


# --- input_parser: byte 0 picks UTF-8; then pieces of (length | pause << 5) and bytes.
def pieces(*parts, utf8=True, pause=0):
    out = bytes([1 if utf8 else 0])
    for p in parts:
        out += bytes([len(p) | pause << 5]) + p
    return out


sequences = {
    "letters": b"aQx190 ?",
    "enter": b"\r\n",
    "backspace": b"\x08\x7f",
    "controls": b"\t\x01\x18\x1a\x00\x1c",
    "csi-cursor": b"\x1b[A\x1b[B\x1b[C\x1b[D",
    "ss3": b"\x1bOA\x1bOD\x1bOH\x1bOF",
    "modifier": b"\x1b[1;5A",
    "tilde": b"\x1b[1~\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[3;2~",
    "function": b"\x1bOP\x1b[11~\x1b[15~\x1b[24~",
    "linux-console": b"\x1b[[A\x1b[[E",
    "shift-tab": b"\x1b[Z",
    "keypad": b"\x1bOM\x1bOu",
    "alt": b"\x1bx\x1b1",
    "utf8": "\u00e9\u00fc\u00a3\u2500\u2665\u20ac".encode() + b"\xf0\x9f\x98\x80",
    "broken-utf8": b"\x80a\xc3a",
    "mouse-report": b"\x1b[<0;10;5M",
    "esc-esc": b"\x1b\x1b",
    "private": b"\x1b[?1;2c",
}
for name, seq in sequences.items():
    write("input_parser", name, pieces(seq))
write("input_parser", "lone-esc-late", pieces(b"\x1b", b"[A", pause=6))
write("input_parser", "split-sequence", pieces(b"\x1b[", b"1", b"5~", pause=1))
write("input_parser", "latin1", pieces(b"\xe9\xa3", utf8=False))


# --- highscore_file: the content of TALVEN.HGH.
def record(initials, date, score):
    return initials.ljust(3)[:3] + date.ljust(10)[:10] + struct.pack("<h", score)


blank = record(b"", b"", 0) * 10
write("highscore_file", "blank", blank)
write("highscore_file", "short-0", b"")
write("highscore_file", "short-100", blank[:100])
write("highscore_file", "short-149", blank[:149])
write("highscore_file", "long-200", blank + bytes(range(50)))
ladder = b"".join(record(b"P%d" % i, b"01-0%d-1999" % i, 60 - 5 * i) for i in range(10))
write("highscore_file", "ladder", ladder)
garbage = record(b"\x1b[2", b"\x07\x08\t\n\r\x1b]0;x", 32767) + record(
    b"\x00\x01\x9b", bytes(range(0xFF, 0xF5, -1)), 1000
)
garbage += record(b"zz ", b"12-31-1999", -1) + record(b"neg", b"01-01-1970", -32768) * 7
write("highscore_file", "garbage", garbage)
write("highscore_file", "full", record(b"top", b"01-01-2026", 30000) * 10)

# --- music: the game's melodies and the console's cases.
for i, text in enumerate(
    [
        b"L20B",
        b"L20AB",
        b"L20O3T240A",
        b"MLT120O2C8D8E8F8G4",
        b"MSN1N84N0P4.",
        b"O6B#C-<<>>",
        b"T32L64A...B",
        b"c d e f g a b",
        b"L4|A",
        b"T255MN|ML<C",
    ]
):
    write("music", "melody-%d" % i, text)

# --- whole_game: one byte a step; from C0h a free box number and Enter,
# below it a key of the target's list: 0-9 the digits, 10 space, 11 h, 13 x,
# 15 q, 17 r, 19 y, 21 n, 23 k, 24-26 a b c, 30 Enter.
PLACE, SPACE, H, X, Q, R, Y, N, K, ENTER = (
    b"\xc0",
    b"\x0a",
    b"\x0b",
    b"\x0d",
    b"\x0f",
    b"\x11",
    b"\x13",
    b"\x15",
    b"\x17",
    b"\x1e",
)
hand = PLACE * 24 + SPACE + K
write("whole_game", "first-hand-no", SPACE + hand + N + Q)
write("whole_game", "first-hand-yes", SPACE + hand + Y + b"\x18\x19\x1a" + ENTER + SPACE + hand + Q)
write("whole_game", "restart-help-quit", SPACE + PLACE * 5 + X + PLACE * 3 + H + SPACE + SPACE + b"\x09\x09" + ENTER)
write("whole_game", "replay-hidden", SPACE + hand + N + H + hand + R + hand + Q)
write("whole_game", "opening-pages", b"\x01\x02\x03\x04" + hand + Y + ENTER + Q)

# --- record_line: byte 0 even, then one line of a record file; byte 0 odd,
# then bytes that deal and place a hand (and its date).
good = (
    b'{"date":"03-05-2026","cards":[305,307,308,309,106,113,210,206,411,404,212,213,101,110,402,412,407,202,'
    b'406,103,208,410,104,306,310],"boxes":[1,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23,24,25,15,2],'
    b'"total":50,"replay":false,"hidden":false}'
)
write("record_line", "hand", b"\x00" + good)
write("record_line", "cut-short", b"\x00" + good[:41])
write("record_line", "wrong-total", b"\x00" + good.replace(b'"total":50', b'"total":51'))
write("record_line", "card-twice", b"\x00" + good.replace(b"[305,307", b"[307,307"))
write("record_line", "box-twice", b"\x00" + good.replace(b"[1,3,4", b"[3,3,4"))
write("record_line", "float-total", b"\x00" + good.replace(b'"total":50', b'"total":5e1'))
write("record_line", "escaped-date", b"\x00" + good.replace(b"03-05-2026", b'\\u0007\\"x\\\\'))
write("record_line", "dealt", b"\x01" + bytes(range(40)) + b"12-31-1999")
