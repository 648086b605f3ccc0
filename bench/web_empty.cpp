// The browser benchmark's reference: a page built with the page's own flags
// and scripts (CMakeLists.txt: TALVEN_WEB_FLAGS, Asyncify, page/*.js) but no
// program: it draws one black picture of the screen's size and waits.
#include <emscripten.h>

#include <cstdint>
#include <vector>

// The page's JavaScript, kept as written.
// clang-format off
EM_JS(void, PageDraw, (const uint32_t* pixels, int width, int height, int x, int y, int w, int h), {
  Module.talven.draw(pixels, width, height, x, y, w, h);
});
EM_JS(void, PageKeyWait, (int waiting), { Module.talven.keyWait(waiting); });
EM_ASYNC_JS(void, PageWait, (double timeout_ms), { await Module.talven.wait(timeout_ms); });
// clang-format on

int main() {
  const std::vector<uint32_t> black(720 * 400, 0xFF000000u);
  PageDraw(black.data(), 720, 400, 0, 0, 720, 400);
  for (;;) {
    PageKeyWait(1);
    PageWait(-1);
  }
}
