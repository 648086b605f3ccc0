#include "hosts/common/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hosts {

namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string WithoutFinalSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string DataFolder(const char* xdg_data_home, const char* home) {
  // The base directories ignore a relative XDG_DATA_HOME.
  if (Absolute(xdg_data_home)) return WithoutFinalSlashes(xdg_data_home) + "/talven";
  if (Absolute(home)) return WithoutFinalSlashes(home) + "/.local/share/talven";
  return {};
}

bool EnterFolder(const std::string& folder, std::string* error) {
  // Each folder of the path from the top, made where it is missing.
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      if (mkdir(part.c_str(), 0700) == 0) {
        // Exactly 0700 whatever the umask.
        chmod(part.c_str(), 0700);
      } else if (errno != EEXIST) {
        *error = "cannot make the table's folder " + part + ": " + std::strerror(errno);
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  if (chdir(folder.c_str()) != 0) {
    *error = "cannot enter the table's folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace hosts
