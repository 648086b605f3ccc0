"""Compares a tmux pane with a golden screen of the headless host.

usage: golden_pane.py GOLDEN DEPTH [ROWS] < capture
  GOLDEN  a golden file of tests/golden: 25 rows of glyphs, the attributes'
          legend, 25 rows of attribute letters
  DEPTH   what the terminal shows: 256 (the fixed xterm entries), 8 (ANSI
          colours with bold for bright) or mono (the monochrome renditions)
  ROWS    how many rows to compare, from the top (25)
  capture `tmux capture-pane -p -e -N` of an 80-column pane

Each cell must show the golden glyph in the colours or renditions its
attribute stands for; of a blank only what shows is compared (its background,
reversed its foreground). A blinking cell may show a blank instead of its
glyph. Prints the cells that differ and exits 1 when any does.
"""
import re
import sys

# The fixed xterm entries of the 16 VGA colours, and the ANSI order of the PC's.
XTERM = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def read_golden(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    glyphs = lines[:25]
    legend = dict(item.split("=") for item in lines[25].split()[1:])
    attrs = [[int(legend[letter], 16) for letter in row] for row in lines[26:51]]
    return glyphs, attrs


def read_pane(text):
    """Cells of the pane as (glyph, fg, bg, bold, underline, reverse)."""
    pen = {"fg": None, "bg": None, "bold": False, "underline": False, "reverse": False}
    rows = []
    for line in text.split("\n"):
        row = []
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if not token.startswith("\x1b"):
                row.append((token, pen["fg"], pen["bg"], pen["bold"], pen["underline"], pen["reverse"]))
                continue
            params = [int(p) if p else 0 for p in token[2:-1].split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    pen = {"fg": None, "bg": None, "bold": False, "underline": False, "reverse": False}
                elif p == 1:
                    pen["bold"] = True
                elif p == 22:
                    pen["bold"] = False
                elif p == 4:
                    pen["underline"] = True
                elif p == 24:
                    pen["underline"] = False
                elif p == 7:
                    pen["reverse"] = True
                elif p == 27:
                    pen["reverse"] = False
                elif 30 <= p <= 37:
                    pen["fg"] = p - 30
                elif p == 39:
                    pen["fg"] = None
                elif 40 <= p <= 47:
                    pen["bg"] = p - 40
                elif p == 49:
                    pen["bg"] = None
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                    pen["fg" if p == 38 else "bg"] = params[i + 2]
                    i += 2
                i += 1
        rows.append(row)
    return rows


def wanted(attr, depth):
    """(fg, bg, bold, underline, reverse, shows glyph) for an attribute."""
    if depth == "256":
        return XTERM[attr & 15], XTERM[(attr >> 4) & 7], False, False, False, True
    if depth == "8":
        return ANSI[attr & 7], ANSI[(attr >> 4) & 7], bool(attr & 8), False, False, True
    low = attr & 0x77
    if low == 0x00:
        return None, None, False, False, False, False
    if low == 0x70:
        return None, None, False, False, True, True
    return None, None, bool(attr & 8), low == 0x01, False, True


def main():
    golden, depth = sys.argv[1], sys.argv[2]
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    glyphs, attrs = read_golden(golden)
    pane = read_pane(sys.stdin.read())
    differences = []
    for r in range(rows):
        for c in range(80):
            glyph = glyphs[r][c]
            attr = attrs[r][c]
            fg, bg, bold, underline, reverse, shows = wanted(attr, depth)
            if not shows:
                glyph = " "
            # tmux leaves out what follows the last cell written on a row.
            got = pane[r][c] if r < len(pane) and c < len(pane[r]) else (" ", None, None, False, False, False)
            g_glyph, g_fg, g_bg, g_bold, g_underline, g_reverse = got
            blinking = depth != "mono" and attr & 0x80
            blank = glyph == " " and not underline
            if g_glyph != glyph and not (blinking and g_glyph == " "):
                differences.append(f"row {r + 1} col {c + 1}: {g_glyph!r} where {glyph!r}")
            elif blank and g_glyph == " ":
                if (g_reverse, g_fg if g_reverse else g_bg) != (reverse, fg if reverse else bg):
                    differences.append(f"row {r + 1} col {c + 1}: a blank on {g_bg} where on {bg}")
            elif (g_fg, g_bg, g_bold, g_underline, g_reverse) != (fg, bg, bold, underline, reverse):
                differences.append(
                    f"row {r + 1} col {c + 1}: {glyph!r} as {(g_fg, g_bg, g_bold, g_underline, g_reverse)}"
                    f" where {(fg, bg, bold, underline, reverse)} (attribute {attr:02X})"
                )
    for d in differences[:12]:
        print(d)
    if len(differences) > 12:
        print(f"... {len(differences)} cells in all")
    sys.exit(1 if differences else 0)


main()
