#!/usr/bin/python3
"""Regenerate src/pc/font8x8.cpp, the 8x8 PC font in code page 437 order.

Glyphs are taken from the 8x8 console fonts of Debian's console-data package
(/usr/share/consolefonts) and checked, code by code, against the IBM CGA font
of Debian's fonts-pc package (Px_IBM_CGA.ttf), rasterised here on its 8x8 grid.

  codes 0-127    iso01a-8x8 at the same positions: its lower half is the ROM
                 BIOS graphics table.  The CGA character ROM that the TTF
                 reproduces draws six of these codes differently (BIOS_ONLY);
                 the BIOS glyphs are kept there on purpose.
  codes 128-255  the first console-data font, in SOURCES order, whose glyph for
                 the code's character equals the reference; where none does,
                 the reference's own bitmap.

The summary printed also shows where the plain priority order (the first font
that has the character, whatever its glyph) differs from the reference.

Needs python3-fonttools (apt-get install python3-fonttools).
Usage: /usr/bin/python3 tools/make_font.py [--check]
  --check  write nothing; fail if src/pc/font8x8.cpp is not what this makes.
See tools/FONT.md.
"""

import gzip
import os
import sys
import textwrap

from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "src", "pc", "font8x8.cpp")
CONSOLEFONTS = "/usr/share/consolefonts"
REFERENCE = "/usr/share/fonts/pc/Px_IBM_CGA.ttf"

# The font whose codes 0-127 are taken as they stand.
LOWER_HALF = "iso01a-8x8"

# Codes where the BIOS graphics table (and so LOWER_HALF) and the CGA character
# ROM differ: club, spade, sun, '2', ';', 'S'.  If the fonts ever disagree
# anywhere else, the script stops.
BIOS_ONLY = {5, 6, 15, 50, 59, 83}

# Console fonts searched for codes 128-255, in priority order.  "unicode" reads
# the font's own Unicode table; a codec name gives the code page of a font
# without one (its positions 0-127 then follow code page 437 like any PC font).
SOURCES = [
    ("cp865-8x8", "cp865"),  # code page 437 but for 155, 157 and 175
    ("lat1u-08", "unicode"),
    ("gr8x8", "cp737"),
    ("cp850-8x8", "cp850"),
    ("gr737-8x8", "cp737"),
    ("iso01a-8x8", "latin-1"),
    ("iso02.f08", "unicode"),
    ("LatArCyrHeb-08", "unicode"),
]

# Code page 437's pictures for the control codes and 127; Python's codec gives
# control characters there.  The rest of the page comes from the codec.
CP437_CONTROL_PICTURES = (
    "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def cp437_char(code):
    if code < 32:
        return CP437_CONTROL_PICTURES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


def read_psf1(name):
    """Glyphs (8-byte rows) and, if the font has one, its Unicode table."""
    with gzip.open(os.path.join(CONSOLEFONTS, name + ".psf.gz")) as f:
        data = f.read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{name}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 8:
        sys.exit(f"{name}: glyphs are {height} rows high, not 8")
    count = 512 if mode & 0x01 else 256
    glyphs = [data[4 + i * 8:12 + i * 8] for i in range(count)]
    table = None
    if mode & 0x02:
        # Per glyph: UCS-2 code points, then 0xFFFE-led sequences, then 0xFFFF.
        table = {}
        pos = 4 + count * 8
        for index in range(count):
            in_sequence = False
            while True:
                value = data[pos] | data[pos + 1] << 8
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    table.setdefault(chr(value), index)
    return glyphs, table


def glyphs_by_char(name, layout):
    """Map character -> glyph for a console font."""
    glyphs, table = read_psf1(name)
    if layout == "unicode":
        if table is None:
            sys.exit(f"{name}: has no Unicode table")
        return {ch: glyphs[i] for ch, i in table.items()}
    chars = {}
    for code in range(256):
        try:
            ch = cp437_char(code) if code < 128 else bytes([code]).decode(layout)
        except UnicodeDecodeError:
            continue
        chars.setdefault(ch, glyphs[code])
    return chars


def rasterise_reference():
    """The 256 glyphs of the TTF, sampled at pixel centres on its 8x8 grid."""
    font = TTFont(REFERENCE)
    pixel = font["head"].unitsPerEm // 8
    top = font["hhea"].ascent
    if font["hhea"].ascent - font["hhea"].descent != 8 * pixel:
        sys.exit("reference: cell is not 8 pixels high")
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    result = []
    for code in range(256):
        name = cmap[ord(cp437_char(code))]
        if font["hmtx"][name][0] != 8 * pixel:
            sys.exit(f"reference: code {code} is not 8 pixels wide")
        rows = bytearray(8)
        for row in range(8):
            y = top - pixel * row - pixel // 2
            for col in range(8):
                pen = PointInsidePen(glyph_set, (pixel * col + pixel // 2, y))
                glyph_set[name].draw(pen)
                if pen.getResult():
                    rows[row] |= 0x80 >> col
        result.append(bytes(rows))
    return result


def compose(reference):
    """Return the 256 glyphs, the font each came from, and for every code the
    glyph a plain priority order would give (None where no font has it)."""
    lower, _ = read_psf1(LOWER_HALF)
    differ = {c for c in range(128) if lower[c] != reference[c]}
    if differ != BIOS_ONLY:
        sys.exit(f"{LOWER_HALF} and the reference differ at {sorted(differ)}, "
                 f"expected {sorted(BIOS_ONLY)}")
    table = [lower[c] for c in range(128)]
    source = [LOWER_HALF] * 128
    plain = list(table)
    fonts = [(name, glyphs_by_char(name, layout)) for name, layout in SOURCES]
    for code in range(128, 256):
        ch = cp437_char(code)
        have = [(name, chars[ch]) for name, chars in fonts if ch in chars]
        plain.append(have[0][1] if have else None)
        match = [(name, glyph) for name, glyph in have if glyph == reference[code]]
        if match:
            source.append(match[0][0])
            table.append(match[0][1])
        else:
            source.append(os.path.basename(REFERENCE))
            table.append(reference[code])
    return table, source, plain


def source_order():
    return [LOWER_HALF] + [n for n, _ in SOURCES if n != LOWER_HALF] + [
        os.path.basename(REFERENCE)]


def render_cpp(table, source):
    console = [n for n in source_order()[:-1] if n in source]
    lines = [
        "// generated by tools/make_font.py, do not edit.",
        "// The 8x8 PC font in code page 437 order: 8 rows per glyph, top first,",
        "// bit 7 the leftmost pixel.  Codes 0-127 are the ROM BIOS graphics table.",
    ] + ["// " + line for line in textwrap.wrap(
        "Sources, in priority order: console-data's " + ", ".join(console)
        + "; fonts-pc's " + os.path.basename(REFERENCE)
        + " (rasterised) where no console font has the glyph.", 80)] + [
        "// Each entry names its source; see tools/FONT.md.",
        '#include "pc/font8x8.h"',
        "",
        "namespace pc {",
        "const std::array<std::array<uint8_t, 8>, 256> kFont8x8 = {{",
    ]
    for code, (glyph, name) in enumerate(zip(table, source)):
        rows = ", ".join(f"0x{b:02X}" for b in glyph)
        lines.append(f"    {{{{{rows}}}}},  // {code:3d} U+{ord(cp437_char(code)):04X} {name}")
    lines += ["}};", "}  // namespace pc", ""]
    return "\n".join(lines)


def picture(glyph):
    return ["".join("#" if b & (0x80 >> x) else "." for x in range(8)) for b in glyph]


def ranges(codes):
    """'0-127, 168' for [0, 1, ..., 127, 168]."""
    spans = []
    for c in codes:
        if spans and spans[-1][1] == c - 1:
            spans[-1][1] = c
        else:
            spans.append([c, c])
    return ", ".join(f"{a}" if a == b else f"{a}-{b}" for a, b in spans)


def summary(table, source, plain, reference):
    ref_name = os.path.basename(REFERENCE)
    matching = [c for c in range(256) if table[c] == reference[c]]
    print(f"reference {ref_name}: {len(matching)} of 256 codes match")
    kept = [c for c in range(256) if table[c] != reference[c]]
    print(f"kept off the reference (BIOS graphics table): {kept}")
    for code in kept:
        print(f"  {code} U+{ord(cp437_char(code)):04X}   table     reference")
        for a, b in zip(picture(table[code]), picture(reference[code])):
            print(f"              {a}  {b}")
    print("sources:")
    for name in source_order():
        codes = [c for c in range(256) if source[c] == name]
        if codes:
            print(f"  {name:16} {len(codes):3d}  {ranges(codes)}")
    off = [c for c in range(256) if plain[c] != reference[c]]
    print(f"plain priority order differs from the reference at {len(off)} codes:")
    print(f"  kept as the BIOS table: {[c for c in off if c in BIOS_ONLY]}")
    later = [c for c in off if c not in BIOS_ONLY and source[c] != ref_name]
    print(f"  taken from a later console font that matches: {later}")
    print(f"  taken from the reference: {[c for c in off if source[c] == ref_name]}")
    print(f"    of which no console font has the character: "
          f"{[c for c in off if plain[c] is None]}")


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit(__doc__)
    reference = rasterise_reference()
    table, source, plain = compose(reference)
    text = render_cpp(table, source)
    summary(table, source, plain, reference)
    if check:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{OUTPUT} is out of date")
        print(f"{OUTPUT} is up to date")
    else:
        with open(OUTPUT, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"wrote {OUTPUT}")


if __name__ == "__main__":
    main()
