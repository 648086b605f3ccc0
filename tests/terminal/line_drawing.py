"""Prints a tmux pane as a person sees it when it draws with the line-drawing
set: `tmux capture-pane -p -e` on standard input, where tmux marks the cells
of that set with SO and SI. Their vt100 characters become the lines, corners,
blocks and signs they stand for; colours are dropped.

usage: line_drawing.py < capture
"""
import re
import sys

VT100 = dict(zip("jklmnqtuvwxa0`fg~,+.-yz{}", "┘┐┌└┼─├┤┴┬│▒█◆°±·←→↓↑≤≥π£"))

line_drawing = False
for line in sys.stdin.read().split("\n"):
    out = []
    for part in re.split(r"(\x1b\[[0-9;:]*m|\x0e|\x0f)", line):
        if part == "\x0e":
            line_drawing = True
        elif part == "\x0f":
            line_drawing = False
        elif part.startswith("\x1b["):
            continue
        else:
            out.append("".join(VT100.get(c, c) for c in part) if line_drawing else part)
    print("".join(out))
