# Checks that every source file includes only what its layer may see:
#   pc/                                     the C++ standard library and pc/
#   console/ screen/ game/ scoring/
#   highscores/ expert/                     the same, the program's folders and version.h
#   hosts/ and the rest                     anything
# A system header (POSIX, curses, SDL, Emscripten) or a host header above the
# hosts fails the build with the file and the line.
# Usage: cmake -DSOURCE_DIR=... -P check_layers.cmake

set(standard_headers
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits
  clocale cmath compare complex concepts cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype deque
  exception functional initializer_list iomanip ios iosfwd istream iterator limits list map memory
  new numeric optional ostream queue random ratio set span sstream stack stdexcept string string_view
  system_error tuple type_traits typeinfo unordered_map unordered_set utility variant vector)
set(program_folders console screen game scoring highscores expert)

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" layer "${source}")
  list(FIND program_folders "${layer}" in_program)
  if(NOT layer STREQUAL "pc" AND in_program EQUAL -1)
    continue()  # the hosts and the tools may use anything
  endif()
  if(layer STREQUAL "pc")
    set(allowed_folders pc)
  else()
    set(allowed_folders pc ${program_folders})
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      list(FIND standard_headers "${header}" found)
      if(found EQUAL -1)
        list(APPEND failures "src/${source}: <${header}> is not a standard C++ header; only hosts use the system")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^[^/]+" folder "${header}")
      if(header STREQUAL "version.h" AND NOT layer STREQUAL "pc")
        continue()
      endif()
      list(FIND allowed_folders "${folder}" found)
      if(found EQUAL -1)
        list(APPEND failures "src/${source}: \"${header}\" is not in a layer that ${layer}/ may include")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
