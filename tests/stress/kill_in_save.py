#!/usr/bin/python3
"""kill_in_save.py PID FOLDER MICROSECONDS: SIGKILLs PID as soon as a
temporary file (*.TMP) of a save appears in FOLDER, MICROSECONDS later; after
3 seconds without one, at once. Prints "ready" when it watches, then "seen" or
"unseen"."""
import os
import signal
import sys
import time

pid, folder, extra = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]) / 1e6
print('ready', flush=True)
end = time.monotonic() + 3
seen = False
while time.monotonic() < end:
    if any(name.endswith('.TMP') for name in os.listdir(folder)):
        seen = True
        until = time.monotonic() + extra
        while time.monotonic() < until:
            pass
        break
try:
    os.kill(pid, signal.SIGKILL)
except ProcessLookupError:
    pass
print('seen' if seen else 'unseen', flush=True)
