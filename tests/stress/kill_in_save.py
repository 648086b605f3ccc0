#!/usr/bin/python3
"""kill_in_save.py PID MICROSECONDS: SIGKILLs PID as soon as it is seen in one
of the system calls of a save (a positioned write, a commit, a new file
without a name, a link, a rename), MICROSECONDS later; after 3 seconds
without one, at once. Prints "ready" when it watches, then "seen" or
"unseen"."""
import os
import platform
import signal
import sys
import time

pid, extra = int(sys.argv[1]), int(sys.argv[2]) / 1e6
# The save's calls by number: pwrite64, fsync, fdatasync, linkat, renameat,
# renameat2 (and rename); openat counts when it makes a file without a name.
CALLS = {
    "x86_64": ({18, 74, 75, 265, 264, 316, 82}, 257),
    "aarch64": ({68, 82, 83, 37, 38, 276}, 56),
}.get(platform.machine(), (set(), -1))
O_TMPFILE = 0o20000000


def in_a_save():
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if not fields or not fields[0].isdigit():
        return False  # running, or not in a call
    number = int(fields[0])
    if number in CALLS[0]:
        return True
    return number == CALLS[1] and len(fields) > 3 and int(fields[3], 16) & O_TMPFILE != 0


print("ready", flush=True)
end = time.monotonic() + 3
seen = False
while time.monotonic() < end:
    if in_a_save():
        seen = True
        until = time.monotonic() + extra
        while time.monotonic() < until:
            pass
        break
try:
    os.kill(pid, signal.SIGKILL)
except ProcessLookupError:
    pass
print("seen" if seen else "unseen", flush=True)
