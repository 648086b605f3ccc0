# The window's pixel tests on a private Xvfb (with openbox, for full screen),
# read back from the X server: PRESENTER "image" draws into the X server's own
# image of the window, "opengl" or "opengles2" shows it through that SDL
# renderer (Mesa's software one without a graphics card).
#   pixels_on_x.sh talven_window_tests image|opengl|opengles2
set -euo pipefail
TESTS=$(realpath "$1")
PRESENTER=$2
WINDOW_TEST_NO_X=
source "$(dirname "$0")/lib.sh" "$TESTS" "$TESTS" "$TESTS"
start_x 2000x1200
start_wm
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
if [[ $PRESENTER == image ]]; then
  unset SDL_FRAMEBUFFER_ACCELERATION
else
  export SDL_FRAMEBUFFER_ACCELERATION=$PRESENTER
fi
"$TESTS" --gtest_filter='WindowPixels.*:WindowRedraw.*:WindowPresenter.*' --gtest_brief=1
