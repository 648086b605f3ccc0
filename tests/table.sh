# The all-time table's file in the terminal's and the window's tests.

# table FILE: the file's 150 bytes as ten lines "initials|date|score".
table() {
  /usr/bin/python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for k in range(10):
    r = data[15 * k:15 * k + 15]
    print(r[:3].decode('latin-1') + '|' + r[3:13].decode('latin-1') + '|' + str(struct.unpack('<h', r[13:15])[0]))
PY
}

# first_entry FILE: the line of the table's first entry.
first_entry() { table "$1" | sed -n 1p; }

# blank_table FILE [SCORE]: ten blank entries with SCORE (default 0).
blank_table() {
  /usr/bin/python3 - "$1" "${2:-0}" <<'PY'
import struct, sys
open(sys.argv[1], 'wb').write((b' ' * 13 + struct.pack('<h', int(sys.argv[2]))) * 10)
PY
}
