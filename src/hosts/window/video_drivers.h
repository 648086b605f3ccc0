// Which of SDL's video drivers the window tries. Without XDG_RUNTIME_DIR, and
// with no absolute WAYLAND_DISPLAY, no Wayland compositor can be reached, and
// the Wayland library's probe prints its own complaint before the game's
// line: the window then tries the others only. A driver the player names in
// SDL_VIDEODRIVER is always SDL's to choose.
#pragma once

#include <string>
#include <vector>

namespace hosts::window {

// The list for SDL's video-driver hint (comma-separated), or "" for SDL's own
// choice among all it has.
inline std::string VideoDriversToTry(const std::vector<std::string>& drivers, const char* asked_for,
                                     const char* runtime_dir, const char* wayland_display) {
  if (asked_for && *asked_for) return "";
  if (runtime_dir && *runtime_dir) return "";
  if (wayland_display && *wayland_display == '/') return "";
  std::string list;
  bool has_wayland = false;
  for (const std::string& d : drivers) {
    if (d == "wayland") {
      has_wayland = true;
      continue;
    }
    list += (list.empty() ? "" : ",") + d;
  }
  return has_wayland ? list : "";
}

}  // namespace hosts::window
