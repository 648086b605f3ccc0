#!/usr/bin/python3
"""The crash-state model on traces written by hand: a table of saves, each
with what the explorer must say of it (every state kept, or the promise a
crash breaks), and the pieces of strace's lines it reads."""
import io
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crashstates as cs  # noqa: E402

# Ten entries of distinct scores; the new one first pushes each down a place.
OLD = b"".join(b"o%02d01-01-2000" % k + struct.pack("<h", -k) for k in range(10))
NEW = b"new01-03-2027" + struct.pack("<h", 40) + OLD[:135]
TAIL = bytes(range(256)) * 4


def hexed(data):
    return '"' + "".join("\\x%02x" % b for b in data) + '"'


# The calls of each way, as strace -f -y -x prints them (the pid added below).
OPEN = 'openat(AT_FDCWD</play>, "TALVEN.HGH", O_RDWR|O_NONBLOCK|O_NOFOLLOW) = 5</play/TALVEN.HGH>'
SHOWN = 'write(1</dev/pts/3>, "\\x1b[H", 3) = 3'
END = "+++ exited with 0 +++"
NEW_FILE = 'openat(AT_FDCWD</play>, ".", O_RDWR|O_NONBLOCK|O_TMPFILE, 0600) = 6</play/#77>(deleted)'
WRITE_NEW = "pwrite64(6</play/#77>(deleted), %s, 150, 0) = 150" % hexed(NEW)
SYNC_NEW = "fsync(6</play/#77>(deleted)) = 0"
LINK = 'linkat(AT_FDCWD</play>, "/proc/self/fd/6", AT_FDCWD</play>, "0A1B2C3D.TMP", AT_SYMLINK_FOLLOW) = 0'
RENAME = 'rename("0A1B2C3D.TMP", "TALVEN.HGH") = 0'
OPEN_DIR = 'openat(AT_FDCWD</play>, ".", O_RDONLY|O_DIRECTORY) = 7</play>'
SYNC_DIR = "fsync(7</play>) = 0"
MOVE_IN = [
    "dup2(6</play/#77>(deleted), 5</play/TALVEN.HGH>) = 5</play/#77>(deleted)",
    "close(6</play/#77>(deleted)) = 0",
]
RENAME_WAY = [OPEN, SHOWN, NEW_FILE, WRITE_NEW, SYNC_NEW, LINK, RENAME, OPEN_DIR, SYNC_DIR] + MOVE_IN + [SHOWN, END]
WRITE_OVER = "pwrite64(5</play/TALVEN.HGH>, %s, 150, 0) = 150" % hexed(NEW)
SYNC_OVER = "fsync(5</play/TALVEN.HGH>) = 0"
IN_PLACE = [OPEN, SHOWN, WRITE_OVER, SYNC_OVER, SHOWN, END]


def without(calls, *gone):
    return [c for c in calls if c not in gone]


def moved(calls, call, after):
    rest = without(calls, call)
    at = rest.index(after) + 1
    return rest[:at] + [call] + rest[at:]


def folder(**files):
    """A folder of name=bytes; names given the same bytes object share a file."""
    names, contents = {}, {}
    for name, data in files.items():
        name = name.replace("_", ".")
        key = next((k for k, v in contents.items() if v is data), len(contents) + 1)
        contents[key] = data
        names[name] = key
    return cs.Folder(names, contents)


def run(calls, before, way=None, sector=512, own=()):
    lines = ["100 " + c for c in calls]
    out = io.StringIO()
    cs.SECTOR = sector
    try:
        status = cs.explore(before, cs.parse_trace(lines), "/play", "TALVEN.HGH", way, out=out, own=own)
    except cs.Unmodelled as e:
        return 2, str(e)
    finally:
        cs.SECTOR = 512
    return status, out.getvalue()


TABLE_ALONE = folder(TALVEN_HGH=OLD, NOTES_TXT=b"precious\n")
WITH_TAIL = folder(TALVEN_HGH=OLD + TAIL)
TWO_NAMES = folder(TALVEN_HGH=OLD, BACKUP_HGH=OLD)
NO_TABLE = folder(NOTES_TXT=b"precious\n")
MADE = [
    'openat(AT_FDCWD</play>, "TALVEN.HGH", O_RDONLY|O_NONBLOCK) = -1 ENOENT (No such file or directory)',
    'openat(AT_FDCWD</play>, ".", O_RDWR|O_NONBLOCK|O_TMPFILE, 0666) = 5</play/#12>(deleted)',
    "write(5</play/#12>(deleted), %s, 150) = 150" % hexed(NEW),
    "fsync(5</play/#12>(deleted)) = 0",
    'linkat(AT_FDCWD</play>, "/proc/self/fd/5", AT_FDCWD</play>, "TALVEN.HGH", AT_SYMLINK_FOLLOW) = 0',
    OPEN_DIR,
    SYNC_DIR,
    SHOWN,
    END,
]
IN_PLACE_TAIL = [
    OPEN,
    SHOWN,
    "pwrite64(5</play/TALVEN.HGH>, %s, 150, 0) = 150" % hexed(NEW),
    SYNC_OVER,
    SHOWN,
    END,
]

# name, calls, folder before, way asked, sector, status, words the output must hold
CASES = [
    ("rename way", RENAME_WAY, TABLE_ALONE, "rename", 512, 0, "0 broke a promise"),
    (
        "rename way without the file's sync",
        without(RENAME_WAY, SYNC_NEW),
        TABLE_ALONE,
        "rename",
        512,
        1,
        "TALVEN.HGH is 0 bytes, not a whole table",
    ),
    (
        "rename way without the folder's sync",
        without(RENAME_WAY, SYNC_DIR),
        TABLE_ALONE,
        "rename",
        512,
        1,
        "the table before the save, which had been shown saved",
    ),
    (
        "rename way, the folder synced before the rename",
        moved(RENAME_WAY, SYNC_DIR, NEW_FILE),
        TABLE_ALONE,
        "rename",
        512,
        1,
        "the folder is not synced after the table is named",
    ),
    (
        "rename way, the file synced after the rename",
        moved(RENAME_WAY, SYNC_NEW, RENAME),
        TABLE_ALONE,
        "rename",
        512,
        1,
        "TALVEN.HGH is 0 bytes, not a whole table",
    ),
    (
        "rename way, the file synced before its write",
        moved(RENAME_WAY, SYNC_NEW, NEW_FILE),
        TABLE_ALONE,
        "rename",
        512,
        1,
        "not synced after its last write",
    ),
    (
        "rename way, the folder synced after the next screen",
        without(RENAME_WAY, SYNC_DIR)[:-1] + [SYNC_DIR, END],
        TABLE_ALONE,
        "rename",
        512,
        1,
        "had been shown saved",
    ),
    (
        "rename way splits a second name",
        RENAME_WAY,
        TWO_NAMES,
        "rename",
        512,
        1,
        "the second name BACKUP.HGH no longer names TALVEN.HGH",
    ),
    ("rename way asked, in place done", IN_PLACE, TABLE_ALONE, "rename", 512, 1, "wrong way: in-place"),
    ("in place", IN_PLACE, TWO_NAMES, "in-place", 512, 0, "0 broke a promise"),
    ("in place with a tail", IN_PLACE_TAIL, WITH_TAIL, "in-place", 512, 0, "0 broke a promise"),
    (
        "in place without the sync",
        without(IN_PLACE, SYNC_OVER),
        TWO_NAMES,
        "in-place",
        512,
        1,
        "the file is not synced after its last write",
    ),
    (
        "in place, torn where a sector is 64 bytes",
        IN_PLACE,
        TWO_NAMES,
        "in-place",
        64,
        1,
        "a table the program never had",
    ),
    (
        "in place by truncating first",
        [OPEN, SHOWN, "ftruncate(5</play/TALVEN.HGH>, 0) = 0", WRITE_OVER, SYNC_OVER, SHOWN, END],
        TWO_NAMES,
        "in-place",
        512,
        1,
        "TALVEN.HGH is 0 bytes",
    ),
    ("a new table", MADE, NO_TABLE, "rename", 512, 0, "0 broke a promise"),
    (
        "a new table without the folder's sync",
        without(MADE, SYNC_DIR),
        NO_TABLE,
        "rename",
        512,
        1,
        "TALVEN.HGH is gone",
    ),
    (
        "a new table by O_CREAT, unsynced",
        [
            'openat(AT_FDCWD</play>, "TALVEN.HGH", O_RDWR|O_CREAT|O_EXCL, 0666) = 5</play/TALVEN.HGH>',
            "write(5</play/TALVEN.HGH>, %s, 150) = 150" % hexed(NEW),
            SHOWN,
            END,
        ],
        NO_TABLE,
        None,
        512,
        1,
        "not a whole table",
    ),
    (
        "a player's file removed",
        RENAME_WAY[:2] + ['unlink("NOTES.TXT") = 0'] + RENAME_WAY[2:],
        TABLE_ALONE,
        "rename",
        512,
        1,
        "NOTES.TXT, a file of the folder, is gone",
    ),
    (
        "a leftover of the save's own is only counted",
        RENAME_WAY,
        TABLE_ALONE,
        None,
        512,
        0,
        "states with a file the program made: a table image",
    ),
]


class Explorer(unittest.TestCase):
    def test_cases(self):
        for name, calls, before, way, sector, status, words in CASES:
            with self.subTest(name):
                got, out = run(calls, before, way, sector)
                self.assertEqual(got, status, out)
                self.assertIn(words, out)

    def test_a_write_is_kept_or_lost_a_sector_at_a_time(self):
        op = cs.Op("write", 1, file=1, at=450, bytes=bytes(600))
        self.assertEqual(cs.sectors(op), [(450, 512), (512, 1024), (1024, 1050)])

    def test_a_leftover_of_its_own_may_go_a_player_s_file_may_not(self):
        before = folder(TALVEN_HGH=OLD, **{"0123ABCD_TMP": bytes(bytearray(OLD)), "NOTES_TXT": b"mine"})
        swept = RENAME_WAY[:1] + ['unlink("0123ABCD.TMP") = 0'] + RENAME_WAY[1:]
        self.assertEqual(run(swept, before, "rename", own=["0123ABCD.TMP"])[0], 0)
        status, out = run(swept, before, "rename")
        self.assertEqual(status, 1)
        self.assertIn("0123ABCD.TMP, a file of the folder, is gone", out)
        changed = RENAME_WAY[:1] + ['openat(AT_FDCWD</play>, "0123ABCD.TMP", O_RDWR|O_TRUNC) = 9</play/0123ABCD.TMP>']
        status, out = run(changed + RENAME_WAY[1:], before, "rename", own=["0123ABCD.TMP"])
        self.assertIn("0123ABCD.TMP, a file of the folder, changed", out)

    def test_a_temporary_name_left_after_the_run(self):
        status, out = run(without(RENAME_WAY, RENAME), TABLE_ALONE)
        self.assertEqual(status, 1)
        self.assertIn("left in the folder after the run: 0A1B2C3D.TMP", out)

    def test_a_call_the_model_does_not_know(self):
        status, out = run([OPEN, 'writev(5</play/TALVEN.HGH>, [{iov_base="x", iov_len=1}], 1) = 1'], TABLE_ALONE)
        self.assertEqual(status, 2)
        self.assertIn("writev", out)


class States(unittest.TestCase):
    def test_unsynced_steps_may_each_be_lost(self):
        # Every subset of the unsynced write, link and rename, the write's
        # sector kept, lost or only its length: 3 x 2 x 2 after the rename.
        calls = without(RENAME_WAY, SYNC_NEW, SYNC_DIR)
        replay = cs.Replay("/play", TABLE_ALONE)
        for c in cs.parse_trace(["1 " + x for x in calls]):
            replay.call(c)
        after_rename = [op.kind for op in replay.ops].index("move") + 1
        states = [s for k, s, _ in cs.crash_states(replay.ops, TABLE_ALONE) if k == after_rename]
        self.assertEqual(len(states), 12)
        tables = sorted({s.bytes_of("TALVEN.HGH") for s in states}, key=lambda t: (len(t), t))
        self.assertEqual(tables, [b"", bytes(150), NEW, OLD])

    def test_a_sync_keeps_what_came_before_it_only(self):
        ops = [
            cs.Op("write", 1, file=1, at=0, bytes=b"a"),
            cs.Op("sync", 2, file=1),
            cs.Op("write", 3, file=1, at=1, bytes=b"b"),
            cs.Op("name", 4, name="X", file=2),
            cs.Op("syncdir", 5),
        ]
        self.assertEqual(cs.forced_before(ops, 5), [True, False, False, True, False])
        self.assertEqual(cs.forced_before(ops, 3), [True, False, False])
        self.assertEqual(cs.forced_before(ops + [cs.Op("syncall", 6)], 6), [True, False, True, True, False, False])


class Reading(unittest.TestCase):
    def test_strings(self):
        for printed, data in [(r"\x00\xff", b"\x00\xff"), (r"a\n\t\"\\", b'a\n\t"\\'), (r"\0\177", b"\x00\x7f")]:
            self.assertEqual(cs.unescape(printed), data)

    def test_a_call_cut_in_two_by_another_thread(self):
        calls = cs.parse_trace(
            [
                '7 openat(AT_FDCWD</p>, "A, B", O_RDONLY <unfinished ...>',
                "8 close(3</x>) = 0",
                "7 <... openat resumed>) = 4</p/A, B>",
                "7 +++ exited with 3 +++",
            ]
        )
        self.assertEqual([(c.name, c.ret) for c in calls], [("close", 0), ("openat", 4), ("exit", 3)])
        self.assertEqual(calls[1].args, ["AT_FDCWD</p>", '"A, B"', "O_RDONLY"])
        self.assertEqual(calls[1].ret_path, "p/A, B".join(["/", ""]))

    def test_descriptors(self):
        for arg, want in [
            ("5</a/b>", (5, "/a/b")),
            ("6</a/#12>(deleted)", (6, "/a/#12")),
            ("AT_FDCWD</d>", ("AT_FDCWD", "/d")),
            ("3", (3, None)),
        ]:
            self.assertEqual(cs.descriptor(arg), want)

    def test_a_string_cut_short_is_refused(self):
        with self.assertRaises(cs.Unmodelled):
            cs.string('"\\x00\\x01"...')


if __name__ == "__main__":
    unittest.main()
