#!/usr/bin/python3
"""check_table.py OLD NEW INITIALS DATE: whether the file NEW is what a run
that started with the file OLD ("-" for none) may leave behind, whatever
moment it was killed at: no file (only when there was none), the old table,
or the old table (a blank one when there was none) with one entry of
INITIALS and DATE where the insertion rule puts it, bytes past 150 as they
were. Prints the outcome: none, old, blank, new; or INVALID and why, with
status 1. Files of any length: what lies past the table is compared a piece at
a time."""
import os
import struct
import sys

old_path, new_path, initials, date = sys.argv[1:5]


def head(path):
    with open(path, "rb") as f:
        return f.read(150)


def same_past_the_table(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        fa.seek(150)
        fb.seek(150)
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def records(table):
    return [
        (
            table[15 * k : 15 * k + 3],
            table[15 * k + 3 : 15 * k + 13],
            struct.unpack("<h", table[15 * k + 13 : 15 * k + 15])[0],
        )
        for k in range(10)
    ]


def invalid(why):
    print("INVALID: " + why)
    sys.exit(1)


old = head(old_path) if old_path != "-" else None
if not os.path.exists(new_path):
    if old is not None:
        invalid("the file is gone")
    print("none")
    sys.exit(0)
new = head(new_path)
blank = (b" " * 13 + b"\0\0") * 10
base = old if old is not None else blank
length = os.path.getsize(new_path)
if length != (os.path.getsize(old_path) if old is not None else 150):
    invalid("%d bytes" % length)
if old is not None and len(old) == 150 and not same_past_the_table(old_path, new_path):
    invalid("bytes past 150 changed")
table = new
if table == base:
    print("old" if old is not None else "blank")
    sys.exit(0)
was, now = records(base), records(table)
for p in range(10):
    entry = now[p]
    if (
        now[:p] == was[:p]
        and now[p + 1 :] == was[p:9]
        and entry[0] == initials.encode()
        and entry[1] == date.encode()
        and entry[2] > was[p][2]
        and (p == 0 or was[p - 1][2] >= entry[2])
    ):
        print("new")
        sys.exit(0)
invalid("neither the old table nor the old one with the new entry: %r" % now)
