#!/usr/bin/python3
"""Regenerate the PC font tables from the TrueType fonts of Debian's fonts-pc
and fonts-pc-extra packages ("The Ultimate Oldschool PC Font Pack" by VileR,
CC BY-SA 4.0).

  src/pc/font8x8.cpp          the 8x8 table of the machine: codes 0-127 from
                              Px_IBM_BIOS.ttf (the ROM BIOS graphics table the
                              title banner reads), 128-255 from Px_IBM_CGA.ttf
  src/hosts/common/fonts.h    the text-mode fonts the rasterizer draws:
  src/hosts/common/fonts.cpp  Px_IBM_VGA9.ttf (9x16), Px_IBM_MDA.ttf (9x14),
                              Px_IBM_CGA.ttf (8x8)

Every font is an outline of 100-unit pixel squares on its cell's grid; a pixel
is set when its centre lies inside the outline.  The script checks that this
is exact (every point on the grid, straight edges only, no ink outside the cell
beyond the known exceptions) and that the 9th column of the 9-dot fonts follows
the adapters' rule: a copy of the 8th for codes C0h-DFh, blank for the others.
The tables store 8 columns; the rasterizer draws the 9th by that rule.

Needs python3-fonttools, fonts-pc and fonts-pc-extra.
Usage: /usr/bin/python3 tools/make_font.py [--check] [--compare [DIR]]
  --check          write nothing; fail if a generated file is not what this makes.
  --compare [DIR]  also print where the tables differ from the console fonts of
                   Debian's console-data package in DIR (/usr/share/consolefonts
                   by default): a cross-check only, never a source.
See tools/FONT.md.
"""

import gzip
import os
import sys

from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_DIR = "/usr/share/fonts/pc"
CONSOLEFONTS = "/usr/share/consolefonts"
PIXEL = 100  # font units per pixel in every font of the pack
LICENCE = "FONTS-LICENSE.md"

# name: (TTF file, cell width, cell height)
FACES = {
    "bios": ("Px_IBM_BIOS.ttf", 8, 8),
    "cga": ("Px_IBM_CGA.ttf", 8, 8),
    "vga": ("Px_IBM_VGA9.ttf", 9, 16),
    "mda": ("Px_IBM_MDA.ttf", 9, 14),
}

# Ink the outlines have outside their cell, as (code, row, column) with row -1
# the line above the cell.  No adapter could show it; the raster leaves it out.
# Any other ink outside a cell stops the script.
OUTSIDE_CELL = {
    "mda": [(0x59, -1, 3)],  # a stray pixel above 'Y'
}

# Code page 437's pictures for the control codes and 127; Python's codec gives
# control characters there.  The rest of the page comes from the codec.
CP437_CONTROL_PICTURES = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_char(code):
    if code < 32:
        return CP437_CONTROL_PICTURES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


def line_graphics(code):
    """Codes whose 9th column repeats the 8th on a 9-dot adapter."""
    return 0xC0 <= code <= 0xDF


class Face:
    """One TTF of the pack, rasterised: 256 glyphs of `height` rows, each row
    an integer of `width` bits (bit width-1 the leftmost pixel)."""

    def __init__(self, key):
        self.key = key
        self.file, self.width, self.height = FACES[key]
        path = os.path.join(FONT_DIR, self.file)
        if not os.path.exists(path):
            sys.exit(f"{path} is missing (apt-get install fonts-pc fonts-pc-extra)")
        font = TTFont(path)
        self.version = font["name"].getDebugName(5)
        hhea = font["hhea"]
        self.top = hhea.ascent
        if hhea.ascent - hhea.descent != self.height * PIXEL:
            sys.exit(f"{self.file}: cell is not {self.height} pixels high")
        cmap = font.getBestCmap()
        self.glyph_set = font.getGlyphSet()
        self.glyf = font["glyf"]
        self.hmtx = font["hmtx"]
        self.outside = []
        self.glyphs = [self.rasterise(code, cmap) for code in range(256)]

    def rasterise(self, code, cmap):
        ch = cp437_char(code)
        name = cmap.get(ord(ch))
        if name is None:
            sys.exit(f"{self.file}: no glyph for code {code} (U+{ord(ch):04X})")
        if self.hmtx[name][0] != self.width * PIXEL:
            sys.exit(f"{self.file}: code {code} is not {self.width} pixels wide")
        glyph = self.glyf[name]
        if glyph.isComposite():
            sys.exit(f"{self.file}: code {code} is a composite glyph")
        rows = [0] * self.height
        if glyph.numberOfContours == 0:
            return rows
        coords, _, flags = glyph.getCoordinates(self.glyf)
        if any(x % PIXEL or y % PIXEL for x, y in coords):
            sys.exit(f"{self.file}: code {code} has points off the pixel grid")
        if any(not f & 1 for f in flags):
            sys.exit(f"{self.file}: code {code} has curves")
        # Sample every pixel the outline's bounds reach, the cell and beyond.
        first_row = (self.top - max(y for _, y in coords)) // PIXEL
        last_row = (self.top - min(y for _, y in coords)) // PIXEL - 1
        first_col = min(x for x, _ in coords) // PIXEL
        last_col = max(x for x, _ in coords) // PIXEL - 1
        for row in range(first_row, last_row + 1):
            for col in range(first_col, last_col + 1):
                if not self.inside(name, row, col):
                    continue
                if 0 <= row < self.height and 0 <= col < self.width:
                    rows[row] |= 1 << (self.width - 1 - col)
                else:
                    self.outside.append((code, row, col))
        return rows

    def inside(self, name, row, col):
        pen = PointInsidePen(self.glyph_set, (PIXEL * col + PIXEL // 2, self.top - PIXEL * row - PIXEL // 2))
        self.glyph_set[name].draw(pen)
        return pen.getResult()

    def eight_columns(self, code):
        """The glyph's leftmost 8 columns, one byte a row."""
        return [row >> (self.width - 8) for row in self.glyphs[code]]


def check_outside(face):
    expected = OUTSIDE_CELL.get(face.key, [])
    if face.outside != expected:
        sys.exit(f"{face.file}: ink outside the cell at (code, row, column) " f"{face.outside}, expected {expected}")
    for code, row, col in face.outside:
        print(f"{face.file}: code {code} has a pixel outside the cell " f"(row {row}, column {col}); left out")


def check_ninth_column(face):
    """Fail unless column 9 is column 8 for C0h-DFh and blank elsewhere."""
    wrong = []
    repeated = []
    for code, rows in enumerate(face.glyphs):
        for row, bits in enumerate(rows):
            ninth, eighth = bits & 1, (bits >> 1) & 1
            expected = eighth if line_graphics(code) else 0
            if ninth != expected:
                wrong.append(f"code {code} row {row}: 9th column {ninth}, " f"8th {eighth}")
        if any(bits & 1 for bits in rows):
            repeated.append(code)
    if wrong:
        sys.exit(
            f"{face.file}: the 9th column breaks the adapters' rule "
            f"(repeat the 8th for C0h-DFh, blank otherwise):\n  " + "\n  ".join(wrong)
        )
    print(
        f"{face.file}: 9th column follows the rule in all 256 glyphs; "
        f"it has ink in {len(repeated)} codes, all in C0h-DFh: "
        f"{ranges(repeated)}"
    )


def ranges(codes):
    """'0-127, 168' for [0, 1, ..., 127, 168]."""
    spans = []
    for c in codes:
        if spans and spans[-1][1] == c - 1:
            spans[-1][1] = c
        else:
            spans.append([c, c])
    return ", ".join(f"{a}" if a == b else f"{a}-{b}" for a, b in spans)


def picture(rows, width):
    return ["".join("#" if r & (1 << (width - 1 - x)) else "." for x in range(width)) for r in rows]


def hex_rows(rows):
    return ", ".join(f"0x{b:02X}" for b in rows)


def banner(what):
    return [
        "// generated by tools/make_font.py, do not edit.",
        f"// {what}",
        '// Font data: "The Ultimate Oldschool PC Font Pack" by VileR, CC BY-SA 4.0,',
        "// as shipped by Debian's fonts-pc and fonts-pc-extra, converted to bitmaps.",
        f"// See {LICENCE} at the top of the source tree and tools/FONT.md.",
    ]


def render_font8x8(bios, cga):
    lines = banner("The 8x8 PC font in code page 437 order.") + [
        "// 8 rows per glyph, top first, bit 7 the leftmost pixel. Codes 0-127 are",
        f"// the ROM BIOS graphics table ({bios.file}), 128-255 the colour graphics",
        f"// adapter's character ROM ({cga.file}).",
        '#include "pc/font8x8.h"',
        "",
        "namespace pc {",
        "const std::array<std::array<uint8_t, 8>, 256> kFont8x8 = {{",
    ]
    for code in range(256):
        face = bios if code < 128 else cga
        lines.append(
            f"    {{{{{hex_rows(face.eight_columns(code))}}}}},  "
            f"// {code:3d} U+{ord(cp437_char(code)):04X} {face.file}"
        )
    lines += ["}};", "}  // namespace pc", ""]
    return "\n".join(lines)


# The host tables: (C++ name, face key, what it is).
HOST_TABLES = [
    ("kVgaFont9x16", "vga", "the VGA's 9x16 text font"),
    ("kMdaFont9x14", "mda", "the monochrome display adapter's 9x14 font"),
    ("kCgaFont8x8", "cga", "the colour graphics adapter's 8x8 character ROM"),
]


def render_fonts_h(faces):
    lines = banner("The display adapters' text fonts, 256 glyphs each in code page 437 order.") + [
        "// One byte per pixel row, top row first, bit 7 the leftmost pixel. The",
        "// 9-dot-wide fonts keep their first 8 columns; the 9th is the adapter's rule",
        "// (a copy of the 8th for codes C0h-DFh, blank for the others), applied by",
        "// the rasterizer and checked against the fonts by the generator.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "namespace hosts {",
        "",
        "template <int kHeight>",
        "using FontTable = std::array<std::array<uint8_t, kHeight>, 256>;",
        "",
    ]
    for name, key, what in HOST_TABLES:
        face = faces[key]
        lines.append(f"// {what[0].upper() + what[1:]} ({face.file}).")
        lines.append(f"extern const FontTable<{face.height}> {name};")
    lines += ["", "}  // namespace hosts", ""]
    return "\n".join(lines)


def render_fonts_cpp(faces):
    lines = banner("The display adapters' text fonts; see fonts.h.") + [
        '#include "hosts/common/fonts.h"',
        "",
        "namespace hosts {",
    ]
    for name, key, what in HOST_TABLES:
        face = faces[key]
        lines += ["", f"// {what[0].upper() + what[1:]}: {face.file}.", f"const FontTable<{face.height}> {name} = {{{{"]
        for code in range(256):
            lines.append(
                f"    {{{{{hex_rows(face.eight_columns(code))}}}}},  " f"// {code:3d} U+{ord(cp437_char(code)):04X}"
            )
        lines.append("}};")
    lines += ["", "}  // namespace hosts", ""]
    return "\n".join(lines)


def report_lower_halves(bios, cga):
    """Where the BIOS graphics table and the CGA's character ROM part."""
    differ = [c for c in range(128) if bios.glyphs[c] != cga.glyphs[c]]
    print(f"{bios.file} and {cga.file} differ at codes {differ} " f"(0-127; the 8x8 table takes {bios.file} there)")
    upper = [c for c in range(128, 256) if bios.glyphs[c] != cga.glyphs[c]]
    print(f"  and at {len(upper)} codes of 128-255 {upper}")


# --- The optional cross-check with console-data ------------------------------

# Console fonts to compare with: the table, the font, how its positions are
# read ("positions": code for code; otherwise a codec, by character), and the
# codes compared.
COMPARE = [
    ("kFont8x8", "iso01a-8x8", "positions", range(0, 128)),
    ("kFont8x8", "cp865-8x8", "cp865", range(128, 256)),
    ("kVgaFont9x16", "cp865-8x16", "cp865", range(0, 256)),
    ("kMdaFont9x14", "cp865-8x14", "cp865", range(0, 256)),
]


def read_psf1(directory, name):
    """The glyphs of a PSF1 console font, one list of row bytes each."""
    path = os.path.join(directory, name + ".psf.gz")
    with gzip.open(path) as f:
        data = f.read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    count = 512 if mode & 0x01 else 256
    return [list(data[4 + i * height : 4 + (i + 1) * height]) for i in range(count)]


def console_glyph(glyphs, layout, code):
    """The console font's glyph for a code page 437 code, or None."""
    if layout == "positions" or code < 128:
        return glyphs[code]
    ch = cp437_char(code)
    for position in range(128, 256):
        if bytes([position]).decode(layout) == ch:
            return glyphs[position]
    return None


def compare(directory, tables):
    print(f"cross-check with the console fonts in {directory} (not a source):")
    for table, name, layout, codes in COMPARE:
        if not os.path.exists(os.path.join(directory, name + ".psf.gz")):
            print(f"  {name}: not found, skipped")
            continue
        glyphs = read_psf1(directory, name)
        ours = tables[table]
        differ, missing = [], []
        for code in codes:
            theirs = console_glyph(glyphs, layout, code)
            if theirs is None:
                missing.append(code)
            elif theirs != ours[code]:
                differ.append(code)
        compared = len(codes) - len(missing)
        print(
            f"  {table} {codes.start}-{codes.stop - 1} against {name}: "
            f"{compared - len(differ)} of {compared} equal" + (f", {len(missing)} not in the font" if missing else "")
        )
        if differ:
            print(f"    differ at {ranges(differ)}")
        # The lower half is what the banner shows: draw those side by side.
        for code in differ:
            if table == "kFont8x8" and code < 128:
                theirs = console_glyph(glyphs, layout, code)
                print(f"    {code} U+{ord(cp437_char(code)):04X}   ours      {name}")
                for a, b in zip(picture(ours[code], 8), picture(theirs, 8)):
                    print(f"                {a}  {b}")


def main():
    args = sys.argv[1:]
    check = "--check" in args
    compare_dir = None
    if "--compare" in args:
        i = args.index("--compare")
        has_dir = i + 1 < len(args) and not args[i + 1].startswith("--")
        compare_dir = args[i + 1] if has_dir else CONSOLEFONTS
        del args[i : i + 1 + has_dir]
    if any(a != "--check" for a in args):
        sys.exit(__doc__)

    faces = {key: Face(key) for key in FACES}
    for face in faces.values():
        print(f"{face.file}: {face.version}, {face.width}x{face.height}")
        check_outside(face)
    for key in ("vga", "mda"):
        check_ninth_column(faces[key])
    report_lower_halves(faces["bios"], faces["cga"])

    outputs = {
        os.path.join("src", "pc", "font8x8.cpp"): render_font8x8(faces["bios"], faces["cga"]),
        os.path.join("src", "hosts", "common", "fonts.h"): render_fonts_h(faces),
        os.path.join("src", "hosts", "common", "fonts.cpp"): render_fonts_cpp(faces),
    }
    if compare_dir:
        tables = {name: [faces[key].eight_columns(c) for c in range(256)] for name, key, _ in HOST_TABLES}
        tables["kFont8x8"] = [faces["bios" if c < 128 else "cga"].eight_columns(c) for c in range(256)]
        compare(compare_dir, tables)

    stale = []
    for relative, text in outputs.items():
        path = os.path.join(ROOT, relative)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except FileNotFoundError:
                current = None
            if current != text:
                stale.append(relative)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print(f"wrote {relative}")
    if check:
        if stale:
            sys.exit(f"out of date: {', '.join(stale)} (run tools/make_font.py)")
        print("generated files are up to date")


if __name__ == "__main__":
    main()
