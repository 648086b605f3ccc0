# Installing puts the window's desktop entry in the desktop's menu and its icon
# in the icon theme, at each size, as PNG pictures of that size, deflated.
WINDOW_TEST_NO_X=1
source "$(dirname "$0")/lib.sh"
build=$(dirname "$TALVEN")
cmake --install "$build" --prefix "$WORK/prefix" >/dev/null
share=$WORK/prefix/share
desktop=$share/applications/talven.desktop
[[ -f $desktop ]] || fail "no applications/talven.desktop"
grep -qx 'Exec=talven --window --data-folder' "$desktop" ||
  fail "desktop entry does not open the window with the table in the data folder: $(cat "$desktop")"
grep -qx 'Icon=talven' "$desktop" || fail "desktop entry has no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry not valid"
fi
for size in 32 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/talven.png
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  [[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$icon is not a PNG"
  # The IHDR chunk's width and height, big-endian, at bytes 16 to 23.
  [[ $(od -An -j16 -N8 -tu1 "$icon" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }') == "$size $size" ]] ||
    fail "$icon is not $size x $size"
  # zlib itself reads the pixels back: every scan line, in a small file.
  if [[ -x /usr/bin/python3 ]]; then
    /usr/bin/python3 - "$icon" "$size" <<'PY' || fail "$icon: its pixels do not read back"
import struct, sys, zlib
data, size = open(sys.argv[1], "rb").read(), int(sys.argv[2])
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
lines = zlib.decompress(idat)
assert len(lines) == size * (1 + 3 * size), len(lines)
assert len(data) * 10 < len(lines), f"{len(data)} bytes for {len(lines)}: not deflated"
PY
  fi
done
echo PASS
