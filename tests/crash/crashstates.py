#!/usr/bin/python3
"""crashstates.py: what a crash may leave of a folder, from the system calls
a program made in it (recorded by strace), and whether each such state keeps
the program's promises about one file.

  crashstates.py snapshot FOLDER > BEFORE.json
  crashstates.py explore BEFORE.json TRACE TABLE [--way rename|in-place]
                 [--sector BYTES] [--own NAME]... [--list]

snapshot records the folder's regular files (their bytes and which names
share a file). explore replays TRACE (strace -f -y -x -s 4096 -o TRACE) on
that folder: the calls that change it become operations (a write, a length, a
name given, taken or moved, a sync of a file or of the folder), and the
replay's last state must be the folder as it is now. Then, after every prefix
of the operations, every state a POSIX file system may have on the disk is
made and checked:

- written bytes not yet synced (fsync or fdatasync of their file) may be on
  the disk or not, a sector of them at a time; a file grown by them may be
  longer with zeros where they were not kept;
- a name given, taken away or moved (link, open with O_CREAT, unlink,
  rename) may be on the disk or not until its folder is synced, each one
  whole and independently of the others;
- sync() keeps everything before it.

A state passes when TABLE is whole (its length as before, or the table's
length for a new one, and the bytes past the table as before) and holds
exactly one of the tables the program's own view of the folder had since the
last thing it showed (a write to a terminal, or its end): what the player was
shown as saved stays saved. No file is a pass only when there was none at
that moment. Every other file the folder held before keeps its bytes, and a
second name of the table still names the table; a file named with --own (a
leftover of the program's own) may be gone. Files the program made are
counted as leftovers by their bytes, not failed.

The order check (--way) looks at each change of the table: for the rename way
the new file's bytes are written, the file synced, then named (link, rename)
and the folder synced, all before the next thing shown; for the in-place way
the bytes are written over the table's and the file synced before the next
thing shown.

Exit status 0 when every state passes and the order is the one asked for, 1
otherwise, 2 when the trace has a call the model does not know on a file of
the folder."""

import base64
import itertools
import json
import os
import re
import sys

TABLE_BYTES = 150


class Unmodelled(Exception):
    """A call on the folder's files that the model cannot replay."""


# --- Reading strace's lines ---------------------------------------------------

ESCAPES = {"n": 10, "t": 9, "r": 13, "v": 11, "f": 12, "a": 7, "b": 8, "\\": 92, '"': 34, "'": 39}


def unescape(text):
    """The bytes of a string strace printed (without its quotes)."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("latin-1")
            i += 1
            continue
        n = text[i + 1]
        if n == "x":
            out.append(int(text[i + 2 : i + 4], 16))
            i += 4
        elif n in "01234567":
            j = i + 1
            while j < len(text) and j < i + 4 and text[j] in "01234567":
                j += 1
            out.append(int(text[i + 1 : j], 8))
            i = j
        else:
            out.append(ESCAPES[n])
            i += 2
    return bytes(out)


def split_args(text):
    """The top-level arguments of a call's text between its parentheses."""
    args, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c == '"':
            i += 1
            while text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == "<" and i > 0 and (text[i - 1].isdigit() or text[i - 1] == "D") and ">" in text[i:]:
            i = text.index(">", i)
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(text[start:i].strip())
            start = i + 1
        i += 1
    tail = text[start:].strip()
    if tail:
        args.append(tail)
    return args


def closing_paren(text, start):
    """The index of the parenthesis that closes the one at start."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c == '"':
            i += 1
            while text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == "<" and i > 0 and (text[i - 1].isdigit() or text[i - 1] == "D") and ">" in text[i:]:
            i = text.index(">", i)
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    raise ValueError("no closing parenthesis: " + text)


class Call:
    def __init__(self, line, name, args, ret, ret_path, err=None):
        self.line, self.name, self.args, self.ret, self.ret_path, self.err = line, name, args, ret, ret_path, err

    def __repr__(self):
        return "%s(%s) = %s" % (self.name, ", ".join(self.args), self.ret)


ANNOTATED = re.compile(r"^(-?\d+|AT_FDCWD)(?:<([^>]*)>)?(\(deleted\))?$")


def descriptor(arg):
    """(number or 'AT_FDCWD', the path strace showed or None)."""
    m = ANNOTATED.match(arg)
    if not m:
        raise ValueError("not a descriptor: " + arg)
    number = m.group(1) if m.group(1) == "AT_FDCWD" else int(m.group(1))
    return number, m.group(2)


def string(arg):
    if not arg.startswith('"'):
        raise ValueError("not a string: " + arg)
    if arg.endswith("..."):
        raise Unmodelled("a string strace cut short (raise -s): " + arg[:40])
    return unescape(arg[1:-1])


def parse_trace(lines):
    """The calls of strace's lines, unfinished and resumed halves joined, and
    ('exit', status) for a process's end."""
    calls, pending = [], {}
    for number, raw in enumerate(lines, 1):
        raw = raw.rstrip("\n")
        m = re.match(r"^(\d+)\s+(.*)$", raw)
        if not m:
            continue
        pid, rest = m.group(1), m.group(2)
        if rest.startswith("+++ exited with "):
            calls.append(Call(number, "exit", [], int(rest.split()[3]), None))
            continue
        if rest.startswith("+++") or rest.startswith("---"):
            if "killed by" in rest:
                calls.append(Call(number, "exit", [], -1, None))
            continue
        if rest.endswith("<unfinished ...>"):
            pending[pid] = rest[: -len("<unfinished ...>")].rstrip()
            continue
        r = re.match(r"^<\.\.\. (\w+) resumed>(.*)$", rest)
        if r:
            rest = pending.pop(pid, r.group(1) + "(") + r.group(2)
        c = re.match(r"^(\w+)\(", rest)
        if not c:
            continue
        end = closing_paren(rest, c.end() - 1)
        args = split_args(rest[c.end() : end])
        result = rest[end + 1 :].strip()
        rm = re.match(r"^=\s+(-?\d+|0x[0-9a-f]+|\?)(?:<([^>]*)>)?(?:\s+(E[A-Z0-9]+))?", result)
        ret, ret_path, err = None, None, None
        if rm and rm.group(1) != "?":
            ret = int(rm.group(1), 0)
            ret_path, err = rm.group(2), rm.group(3)
        calls.append(Call(number, c.group(1), args, ret, ret_path, err))
    return calls


# --- The folder's operations ----------------------------------------------------

CHANGING = {"write", "pwrite64", "ftruncate", "fsync", "fdatasync", "linkat", "renameat", "renameat2", "unlinkat"}


class Op:
    """One operation on the folder: kind is write, length, name, unname,
    move, sync (of a file), syncdir, syncall, shown or end."""

    def __init__(self, kind, line, **fields):
        self.kind, self.line = kind, line
        self.__dict__.update(fields)

    def data(self):
        return self.kind in ("write", "length")

    def entry(self):
        return self.kind in ("name", "unname", "move")

    def promise(self):
        return self.kind in ("shown", "end")

    def text(self):
        if self.kind == "write":
            return "write %d bytes at %d to file %d" % (len(self.bytes), self.at, self.file)
        if self.kind == "length":
            return "length of file %d to %d" % (self.file, self.size)
        if self.kind == "name":
            return "name %s given to file %d" % (self.name, self.file)
        if self.kind == "unname":
            return "name %s taken away" % self.name
        if self.kind == "move":
            return "rename %s to %s" % (self.source, self.name)
        if self.kind == "sync":
            return "sync of file %d" % self.file
        return self.kind


class Folder:
    """The program's view of the folder: names to files, files to bytes."""

    def __init__(self, names=None, files=None):
        self.names = dict(names or {})
        self.files = {k: bytearray(v) for k, v in (files or {}).items()}

    def copy(self):
        return Folder(self.names, self.files)

    def bytes_of(self, name):
        return bytes(self.files[self.names[name]]) if name in self.names else None


def apply(folder, op, pieces=None):
    """Makes op's change to folder; pieces, for a write, says what of each
    sector of it lands: 'data', 'zeros' (the length only) or None."""
    if op.kind == "write":
        f = folder.files.setdefault(op.file, bytearray())
        for (start, end), what in zip(sectors(op), pieces or ["data"] * len(sectors(op))):
            if what is None:
                continue
            if len(f) < end:
                f.extend(bytes(end - len(f)))
            if what == "data":
                f[start:end] = op.bytes[start - op.at : end - op.at]
    elif op.kind == "length":
        f = folder.files.setdefault(op.file, bytearray())
        del f[op.size :]
        f.extend(bytes(op.size - len(f)))
    elif op.kind == "name":
        folder.names[op.name] = op.file
        folder.files.setdefault(op.file, bytearray())
    elif op.kind == "unname":
        folder.names.pop(op.name, None)
    elif op.kind == "move":
        folder.names.pop(op.source, None)
        folder.names[op.name] = op.file


SECTOR = 512


def sectors(op):
    """The pieces of a write that a disk keeps or loses whole: its parts in
    each sector."""
    out, start, end = [], op.at, op.at + len(op.bytes)
    while start < end:
        stop = min(end, (start // SECTOR + 1) * SECTOR)
        out.append((start, stop))
        start = stop
    return out


class Replay:
    """Turns the calls into the folder's operations, following descriptors."""

    def __init__(self, folder_path, before):
        self.path = os.path.realpath(folder_path)
        self.view = before.copy()
        self.next_file = max(before.files, default=0) + 1
        self.fds = {}  # number -> {'kind': file|dir|screen|other, 'file', 'pos', 'append'}
        self.cwd = None
        self.ops = []
        self.views = [self.view.copy()]  # the program's view after each op
        self.failed = []  # (line, call, error) of failed calls that would have changed the folder

    def emit(self, op):
        self.ops.append(op)
        apply(self.view, op)
        self.views.append(self.view.copy())

    def new_file(self):
        self.next_file += 1
        return self.next_file - 1

    def resolve(self, at, path):
        """The absolute path of path, relative to the descriptor at."""
        path = path.decode("latin-1")
        if path.startswith("/"):
            return os.path.normpath(path)
        number, shown = descriptor(at) if at is not None else ("AT_FDCWD", None)
        if number == "AT_FDCWD":
            base = shown or self.cwd
            if shown:
                self.cwd = shown
        else:
            base = shown
        if base is None:
            raise Unmodelled("a relative path with no known folder: " + path)
        return os.path.normpath(os.path.join(base, path))

    def in_folder(self, absolute):
        """The name in the folder of an absolute path, or None."""
        return os.path.basename(absolute) if os.path.dirname(absolute) == self.path else None

    def fd(self, arg):
        number, shown = descriptor(arg)
        if number == "AT_FDCWD":
            return None
        if number in self.fds:
            return self.fds[number]
        kind = "screen" if shown and re.match(r"^/dev/(pts/|tty|console)", shown) else "other"
        return {"kind": kind}

    def touches(self, arg):
        """Whether a call's first argument is a descriptor of the folder or its files."""
        try:
            return self.fd(arg)["kind"] in ("file", "dir")
        except ValueError:
            return False

    def file_of(self, arg):
        entry = self.fd(arg)
        return entry["file"] if entry and entry["kind"] == "file" else None

    def call(self, c):
        n = c.name
        if n == "exit":
            self.emit(Op("end", c.line, status=c.ret))
            return
        if c.ret is None or c.ret < 0:
            # Failed calls change nothing; those that would have are noted.
            if c.err and c.name in CHANGING and c.args and self.touches(c.args[0]):
                self.failed.append((c.line, c.name, c.err))
            return
        if n in ("open", "openat", "creat"):
            if n == "openat":
                at, path, flags = c.args[0], string(c.args[1]), c.args[2]
            else:
                at, path, flags = None, string(c.args[0]), c.args[1] if n == "open" else "O_CREAT|O_WRONLY|O_TRUNC"
            self.opened(c, self.resolve(at, path), set(flags.split("|")))
        elif n == "close":
            self.fds.pop(descriptor(c.args[0])[0], None)
        elif n in ("dup", "dup2", "dup3"):
            self.alias(descriptor(c.args[0])[0], c.ret)
        elif n == "fcntl" and c.args[1].startswith("F_DUPFD"):
            self.alias(descriptor(c.args[0])[0], c.ret)
        elif n == "chdir":
            self.cwd = self.resolve(None, string(c.args[0]))
        elif n == "fchdir":
            self.cwd = descriptor(c.args[0])[1]
        elif n in ("read", "readv") and self.file_of(c.args[0]) is not None:
            self.fd(c.args[0])["pos"] += c.ret
        elif n == "lseek" and self.file_of(c.args[0]) is not None:
            self.fd(c.args[0])["pos"] = c.ret
        elif n in ("write", "pwrite64"):
            entry = self.fd(c.args[0])
            if entry["kind"] == "screen" and c.ret > 0:
                if not (self.ops and self.ops[-1].kind == "shown"):
                    self.emit(Op("shown", c.line))
            elif entry["kind"] == "file":
                data = string(c.args[1])[: c.ret]
                if n == "pwrite64":
                    at = int(c.args[3])
                else:
                    at = len(self.view.files.get(entry["file"], b"")) if entry["append"] else entry["pos"]
                    entry["pos"] = at + c.ret
                if data:
                    self.emit(Op("write", c.line, file=entry["file"], at=at, bytes=data))
        elif n in ("writev", "pwritev", "pwritev2", "sendfile", "copy_file_range", "splice", "fallocate"):
            if self.file_of(c.args[0] if n != "copy_file_range" else c.args[2]) is not None:
                raise Unmodelled("line %d: %s on a file of the folder" % (c.line, n))
        elif n == "mmap" and len(c.args) > 4 and "MAP_SHARED" in c.args[3] and "PROT_WRITE" in c.args[2]:
            if self.file_of(c.args[4]) is not None:
                raise Unmodelled("line %d: a shared writable map of a file of the folder" % c.line)
        elif n == "ftruncate" and self.file_of(c.args[0]) is not None:
            self.emit(Op("length", c.line, file=self.file_of(c.args[0]), size=int(c.args[1])))
        elif n == "truncate":
            name = self.in_folder(self.resolve(None, string(c.args[0])))
            if name in self.view.names:
                self.emit(Op("length", c.line, file=self.view.names[name], size=int(c.args[1])))
        elif n in ("fsync", "fdatasync"):
            entry = self.fd(c.args[0])
            if entry["kind"] == "file":
                self.emit(Op("sync", c.line, file=entry["file"]))
            elif entry["kind"] == "dir":
                self.emit(Op("syncdir", c.line))
        elif n in ("sync", "syncfs"):
            self.emit(Op("syncall", c.line))
        elif n in ("link", "linkat"):
            self.linked(c)
        elif n in ("rename", "renameat", "renameat2"):
            if n == "rename":
                src, dst = self.resolve(None, string(c.args[0])), self.resolve(None, string(c.args[1]))
            else:
                src = self.resolve(c.args[0], string(c.args[1]))
                dst = self.resolve(c.args[2], string(c.args[3]))
                if n == "renameat2" and "RENAME_EXCHANGE" in c.args[4]:
                    raise Unmodelled("line %d: an exchange of names" % c.line)
            s, d = self.in_folder(src), self.in_folder(dst)
            if s is None and d is None:
                return
            if s is None or d is None or s not in self.view.names:
                raise Unmodelled("line %d: a rename into or out of the folder" % c.line)
            self.emit(Op("move", c.line, source=s, name=d, file=self.view.names[s]))
        elif n in ("unlink", "unlinkat"):
            if n == "unlinkat" and "AT_REMOVEDIR" in c.args[2]:
                return
            at = c.args[0] if n == "unlinkat" else None
            name = self.in_folder(self.resolve(at, string(c.args[1] if n == "unlinkat" else c.args[0])))
            if name in self.view.names:
                self.emit(Op("unname", c.line, name=name))

    def opened(self, c, absolute, flags):
        if "O_TMPFILE" in flags:
            if absolute == self.path:
                self.fds[c.ret] = {"kind": "file", "file": self.new_file(), "pos": 0, "append": False}
            return
        if absolute == self.path:
            self.fds[c.ret] = {"kind": "dir"}
            return
        name = self.in_folder(absolute)
        if name is None:
            self.fds[c.ret] = {"kind": "other"}
            return
        if name in self.view.names:
            f = self.view.names[name]
            if "O_TRUNC" in flags and ("O_WRONLY" in flags or "O_RDWR" in flags):
                self.emit(Op("length", c.line, file=f, size=0))
        else:
            if "O_CREAT" not in flags:
                raise Unmodelled("line %d: %s opened, unknown to the folder" % (c.line, name))
            f = self.new_file()
            self.emit(Op("name", c.line, name=name, file=f))
        self.fds[c.ret] = {"kind": "file", "file": f, "pos": 0, "append": "O_APPEND" in flags}

    def alias(self, old, new):
        if old in self.fds:
            self.fds[new] = self.fds[old]  # one open file: one position
        else:
            self.fds.pop(new, None)

    def linked(self, c):
        if c.name == "link":
            source_at, source, to = None, string(c.args[0]), self.resolve(None, string(c.args[1]))
            flags = ""
        else:
            source_at, source, flags = c.args[0], string(c.args[1]), c.args[4]
            to = self.resolve(c.args[2], string(c.args[3]))
        name = self.in_folder(to)
        if name is None:
            return
        m = re.match(rb"^/proc/(?:self|\d+)/fd/(\d+)$", source)
        if source == b"" and "AT_EMPTY_PATH" in flags:
            f = self.file_of(source_at)
        elif m and "AT_SYMLINK_FOLLOW" in flags:
            entry = self.fds.get(int(m.group(1)))
            f = entry["file"] if entry and entry["kind"] == "file" else None
        else:
            s = self.in_folder(self.resolve(source_at, source))
            f = self.view.names.get(s)
        if f is None:
            raise Unmodelled("line %d: a link from outside the folder" % c.line)
        self.emit(Op("name", c.line, name=name, file=f))


# --- The states a crash may leave -------------------------------------------------


def choices(op):
    """What of an operation not yet synced may be on the disk."""
    if op.kind == "write":
        n = len(sectors(op))
        grows = [end > op.grown_from for _, end in sectors(op)]
        per = [[None, "data", "zeros"] if g else [None, "data"] for g in grows]
        return list(itertools.product(*per))
    return [None, "whole"]


def forced_before(ops, k):
    """For each of ops[:k], whether a sync issued before k keeps it."""
    forced = [False] * k
    synced_files, dir_synced, all_synced = set(), False, False
    for i in range(k - 1, -1, -1):
        op = ops[i]
        if op.kind == "sync":
            synced_files.add(op.file)
        elif op.kind == "syncdir":
            dir_synced = True
        elif op.kind == "syncall":
            all_synced = True
        elif op.data():
            forced[i] = all_synced or op.file in synced_files
        elif op.entry():
            forced[i] = all_synced or dir_synced
    return forced


def crash_states(ops, before, limit=1 << 20):
    """(k, state, kept) for every crash after the first k operations: kept
    says what each operation not yet kept by a sync left on the disk."""
    # A write may lengthen only a file shorter than its end in the program's view.
    view = before.copy()
    for op in ops:
        if op.kind == "write":
            op.grown_from = len(view.files.get(op.file, b""))
        apply(view, op)
    for k in range(len(ops) + 1):
        forced = forced_before(ops, k)
        free = [i for i in range(k) if not forced[i] and (ops[i].data() or ops[i].entry())]
        options = [choices(ops[i]) for i in free]
        count = 1
        for o in options:
            count *= len(o)
        if count > limit:
            raise Unmodelled("%d states after operation %d: more than the limit" % (count, k))
        for combo in itertools.product(*options):
            picked = dict(zip(free, combo))
            state = before.copy()
            for i in range(k):
                op = ops[i]
                if not (op.data() or op.entry()):
                    continue
                if i in picked:
                    what = picked[i]
                    if what is None:
                        continue
                    apply(state, op, list(what) if op.kind == "write" else None)
                else:
                    apply(state, op)
            yield k, state, picked


def whole(content, before_table):
    """Whether content is a table of the right length with the bytes past it as they were."""
    if before_table is None:
        return len(content) == TABLE_BYTES
    return len(content) == len(before_table) and content[TABLE_BYTES:] == before_table[TABLE_BYTES:]


def allowed_tables(ops, views, table):
    """For each crash point k, the contents of the table a state may show:
    the program's views since the last thing it showed (None for no file)."""
    allowed, since = [], 0
    for k in range(len(ops) + 1):
        if k > 0 and ops[k - 1].promise():
            since = k
        allowed.append({views[j].bytes_of(table) for j in range(since, k + 1)})
    return allowed


def check_state(state, before, table, allowed, own=()):
    """None, or why the state breaks a promise; the names in own are the
    program's own leftovers, which it may remove."""
    before_table = before.bytes_of(table)
    content = state.bytes_of(table)
    if content is None:
        if None not in allowed:
            return "%s is gone" % table
    elif not whole(content, before_table):
        return "%s is %d bytes, not a whole table" % (table, len(content))
    elif content not in allowed and not any(content[:TABLE_BYTES]):
        return "%s holds zeros: its length reached the disk, its bytes did not" % table
    elif content not in allowed:
        old = content == before_table
        return "%s holds %s" % (
            table,
            "the table before the save, which had been shown saved" if old else "a table the program never had",
        )
    for name, f in before.names.items():
        if name == table:
            continue
        if before_table is not None and f == before.names.get(table):
            if state.names.get(name) != state.names.get(table):
                return "the second name %s no longer names %s" % (name, table)
        elif name in own and name not in state.names:
            continue
        elif state.bytes_of(name) != before.bytes_of(name):
            return "%s, a file of the folder, %s" % (name, "is gone" if name not in state.names else "changed")
    return None


def leftover_kind(state, before, table, tables):
    kinds = []
    for name in sorted(state.names):
        if name in before.names or name == table:
            continue
        content = state.bytes_of(name)
        kinds.append("a table image" if content in tables else "%d other bytes" % len(content))
    return kinds


# --- The order of a save's calls -------------------------------------------------


def save_orders(ops, views, table):
    """For each save of the table (bytes written over the table's, or a file
    given the table's name): the way ('rename' or 'in-place'), its steps, and
    what is out of order."""
    saves = []
    for k, op in enumerate(ops):
        over = op.kind == "write" and views[k].names.get(table) == op.file
        named = op.kind in ("name", "move") and op.name == table
        if not (over or named):
            continue
        if over and k > 0 and ops[k - 1].kind == "write" and ops[k - 1].file == op.file:
            continue  # the same save's next write
        f = op.file
        end = next((j for j in range(k + 1, len(ops)) if ops[j].promise()), len(ops))
        steps, problems = [], []

        def synced_in(lo, hi):
            return any(ops[j].kind == "syncall" or (ops[j].kind == "sync" and ops[j].file == f) for j in range(lo, hi))

        if over:
            way = "in-place"
            last_write = max(j for j in range(k, end) if ops[j].kind == "write" and ops[j].file == f)
            steps.append("write over the table")
            if synced_in(last_write + 1, end):
                steps.append("sync of the file")
            else:
                problems.append("the file is not synced after its last write, before the next thing shown")
        else:
            way = "rename"
            writes = [j for j in range(k) if ops[j].kind == "write" and ops[j].file == f]
            last_write = max(writes, default=-1)
            namings = [j for j in range(last_write + 1, k + 1) if ops[j].entry() and ops[j].file == f]
            steps.append("write of a new file" if writes else "a new file, never written")
            if synced_in(last_write + 1, min(namings)):
                steps.append("sync of the file")
            else:
                problems.append("the new file is not synced after its last write, before it is named")
            steps += [("rename to " if ops[j].kind == "move" else "link as ") + ops[j].name for j in namings]
            if any(ops[j].kind in ("syncdir", "syncall") for j in range(k + 1, end)):
                steps.append("sync of the folder")
            else:
                problems.append("the folder is not synced after the table is named, before the next thing shown")
            later = [j for j in range(k + 1, end) if ops[j].kind == "write" and ops[j].file == f]
            if later:
                problems.append("the file is written after it took the name (line %d)" % ops[later[0]].line)
        saves.append((way, steps, problems, op.line))
    return saves


# --- The command line ------------------------------------------------------------


def snapshot(path):
    names, files, seen = {}, {}, {}
    for name in sorted(os.listdir(path)):
        full = os.path.join(path, name)
        if not os.path.isfile(full) or os.path.islink(full):
            continue
        info = os.stat(full)
        key = seen.setdefault((info.st_dev, info.st_ino), len(seen) + 1)
        names[name] = key
        with open(full, "rb") as f:
            files[key] = f.read()
    return Folder(names, files)


def to_json(folder, path):
    return {
        "path": os.path.realpath(path),
        "names": folder.names,
        "files": {str(k): base64.b64encode(bytes(v)).decode() for k, v in folder.files.items()},
    }


def from_json(data):
    return Folder(data["names"], {int(k): base64.b64decode(v) for k, v in data["files"].items()})


def same_folder(a, b):
    """Whether two views agree on names, bytes and which names share a file."""
    if set(a.names) != set(b.names):
        return False
    for x in a.names:
        if a.bytes_of(x) != b.bytes_of(x):
            return False
        for y in a.names:
            if (a.names[x] == a.names[y]) != (b.names[x] == b.names[y]):
                return False
    return True


def explore(before, calls, folder_path, table, way=None, now=None, out=sys.stdout, listing=False, own=()):
    """Prints the outcome; 0 if every state passes and the order is right, else 1."""
    replay = Replay(folder_path, before)
    for c in calls:
        replay.call(c)
    ops, views = replay.ops, replay.views
    status = 0
    if listing:
        for op in ops:
            print("  line %d: %s" % (op.line, op.text()), file=out)
    if now is not None and not same_folder(views[-1], now):
        print("the replay of the trace does not end with the folder as it is", file=out)
        return 2
    left = sorted(set(views[-1].names) - set(before.names) - {table})
    if left:
        print("left in the folder after the run: " + ", ".join(left), file=out)
        status = 1
    allowed = allowed_tables(ops, views, table)
    tables = {v.bytes_of(table) for v in views} - {None}
    explored, distinct, failures, leftovers = 0, {}, [], {}
    for k, state, picked in crash_states(ops, before):
        explored += 1
        key = (k, tuple(sorted((n, bytes(state.files[f]), f) for n, f in state.names.items())))
        if key in distinct:
            continue
        why = check_state(state, before, table, allowed[k], own)
        distinct[key] = why
        for kind in leftover_kind(state, before, table, tables):
            leftovers[kind] = leftovers.get(kind, 0) + 1
        if why:
            failures.append((k, picked, why))
    unique = len({key[1] for key in distinct})
    print(
        "%d operations, %d crash states explored (%d distinct), %d broke a promise"
        % (len(ops), explored, unique, len(failures)),
        file=out,
    )
    if leftovers:
        print(
            "states with a file the program made: " + ", ".join("%s %d" % kv for kv in sorted(leftovers.items())),
            file=out,
        )
    # The first failure of each reason, then the others, five at most.
    firsts = {}
    for f in failures:
        firsts.setdefault(f[2], f)
    shown = list(firsts.values()) + [f for f in failures if f not in firsts.values()]
    for k, picked, why in shown[:5]:
        after = ops[k - 1].text() + " (line %d)" % ops[k - 1].line if k else "nothing"
        print("  crash after %s, %s: %s" % (after, on_disk(ops, picked), why), file=out)
    if failures:
        status = 1
    for line, name, err in replay.failed:
        print("failed on the folder: %s at line %d (%s)" % (name, line, err), file=out)
    saves = save_orders(ops, views, table)
    for save_way, steps, problems, line in saves:
        print("save at line %d: %s: %s" % (line, save_way, ", ".join(steps)), file=out)
        for p in problems:
            print("  wrong order: " + p, file=out)
            status = 1
        if way and save_way != way:
            print("  wrong way: %s, not %s" % (save_way, way), file=out)
            status = 1
    if way and not saves:
        print("no save of %s in the trace" % table, file=out)
        status = 1
    return status


def on_disk(ops, picked):
    """What of the operations not kept by a sync reached the disk, in words."""
    words = []
    for i, what in sorted(picked.items()):
        text = ops[i].text()
        if ops[i].kind != "write":
            if what is None:
                words.append("not on the disk: " + text)
        elif all(w is None for w in what):
            words.append("not on the disk: " + text)
        elif all(w == "zeros" or w is None for w in what):
            words.append("only the length on the disk: " + text)
        elif any(w != "data" for w in what):
            kept = [str(n + 1) for n, w in enumerate(what) if w == "data"]
            words.append("torn (sectors %s of %d on the disk): %s" % (",".join(kept), len(what), text))
    return "; ".join(words) or "everything on the disk"


def main(argv):
    global SECTOR
    if len(argv) >= 2 and argv[0] == "snapshot":
        json.dump(to_json(snapshot(argv[1]), argv[1]), sys.stdout)
        return 0
    if len(argv) < 4 or argv[0] != "explore":
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    rest = argv[4:]
    way = None
    listing = "--list" in rest
    if "--way" in rest:
        way = rest[rest.index("--way") + 1]
    own = [rest[i + 1] for i, arg in enumerate(rest) if arg == "--own"]
    if "--sector" in rest:
        SECTOR = int(rest[rest.index("--sector") + 1])
    with open(argv[1]) as f:
        saved = json.load(f)
    before = from_json(saved)
    with open(argv[2], encoding="latin-1") as f:
        calls = parse_trace(f)
    try:
        return explore(
            before,
            calls,
            saved["path"],
            argv[3],
            way,
            now=snapshot(saved["path"]) if os.path.isdir(saved["path"]) else None,
            listing=listing,
            own=own,
        )
    except Unmodelled as e:
        print("not modelled: %s" % e)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
