#!/usr/bin/env bash
# A library installed after the build was configured is found at the next
# build, without a clean: the build is configured with pkg-config's folder
# holding ncurses but not SDL2, then SDL2's .pc file arrives there.
# Arguments: cmake, the source folder.
set -euo pipefail
CMAKE=$1
SOURCE=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ninja >/dev/null || { echo "SKIP: ninja is not installed"; exit 77; }
command -v pkg-config >/dev/null || { echo "SKIP: pkg-config is not installed"; exit 77; }
system_pc=$(pkg-config --variable pcfiledir sdl2 2>/dev/null) || { echo "SKIP: SDL2 is not installed (libsdl2-dev)"; exit 77; }
ncurses_pc=$(pkg-config --variable pcfiledir ncursesw 2>/dev/null) || { echo "SKIP: ncursesw is not installed"; exit 77; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/pc"
cp "$ncurses_pc/ncursesw.pc" "$WORK/pc/"
[[ -f $ncurses_pc/tinfo.pc ]] && cp "$ncurses_pc/tinfo.pc" "$WORK/pc/"
export PKG_CONFIG_LIBDIR=$WORK/pc PKG_CONFIG_PATH=

"$CMAKE" -S "$SOURCE" -B "$WORK/build" -G Ninja -DTALVEN_TESTS=OFF -DTALVEN_BENCH=OFF >"$WORK/configure.log" 2>&1 ||
  fail "configure: $(cat "$WORK/configure.log")"
grep -q 'Hosts built: headless, terminal$' "$WORK/configure.log" || fail "first configure: $(grep 'Hosts built' "$WORK/configure.log")"

# Nothing installed: the next build does not configure again.
ninja -C "$WORK/build" build.ninja >"$WORK/build1.log" 2>&1 || fail "build: $(cat "$WORK/build1.log")"
! grep -q 'Re-running CMake' "$WORK/build1.log" || fail "configured again with nothing installed"

# later FOLDER: its time past the build's, whatever the clock's grain.
later() { touch -m -d "@$(($(date +%s) + 10))" "$1"; }

# SDL2 installed (its folder's time moves on): the next build finds it.
cp "$system_pc/sdl2.pc" "$WORK/pc/"
later "$WORK/pc"
ninja -C "$WORK/build" build.ninja >"$WORK/build2.log" 2>&1 || fail "build: $(cat "$WORK/build2.log")"
grep -q 'Hosts built: headless, terminal, window, the speaker on the sound card' "$WORK/build2.log" ||
  fail "SDL2 not found at the next build: $(cat "$WORK/build2.log")"

# Everything found: no folder is watched any more.
touch "$WORK/pc/x.pc"
later "$WORK/pc"
ninja -C "$WORK/build" build.ninja >"$WORK/build3.log" 2>&1 || fail "build: $(cat "$WORK/build3.log")"
! grep -q 'Re-running CMake' "$WORK/build3.log" || fail "configured again with everything found"
echo PASS
