# Checks that every source file includes only what its layer may see, so that
# the arrows between the layers point down and never up:
#   pc/                        the machine: the C++ standard library and pc/
#   console/ < screen/ < run/ < scoring/ < highscores/ < game/
#                              the program, lowest first: a folder sees pc/,
#                              itself and the folders before it; game/ also
#                              version.h. run/ is the run's state, beneath every
#                              reader of it; the table builds on the score
#                              sheet's panels.
#   expert/                    apart from the game: itself and the rules in
#                              scoring/
#   hosts/common/              what the hosts share: pc/ and itself, never the
#                              program
#   hosts/<host>/              pc/, the program, version.h, hosts/common/ and
#                              itself; hosts/absent/ stands in for the terminal
#                              and the window, hosts/main.cpp chooses among them
#   tools/                     its own tool, the expert, scoring/, hosts/common/
#                              and version.h
# Only the hosts and the tools see the system (POSIX, curses, SDL, Emscripten);
# the rest includes standard C++ headers alone. A file that breaks a rule fails
# the build with the file, the header and what its layer may include.
# Usage: cmake -DSOURCE_DIR=... -P check_layers.cmake

set(standard_headers
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits
  clocale cmath compare complex concepts cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype deque
  exception functional initializer_list iomanip ios iosfwd istream iterator limits list map memory
  new numeric optional ostream queue random ratio set span sstream stack stdexcept string string_view
  system_error tuple type_traits typeinfo unordered_map unordered_set utility variant vector)
set(program_order console screen run scoring highscores game)

# The layer of a path under src/: hosts/<host> for a host's folder, hosts for
# the files directly in hosts/, otherwise its first folder ("version.h" for
# the generated version).
function(layer_of path out)
  if(path MATCHES "^hosts/([^/]+)/")
    set(${out} "hosts/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# What a layer may include, and whether it may use the system's headers.
function(rules_for layer allowed_out system_out)
  set(system OFF)
  list(FIND program_order "${layer}" rank)
  if(layer STREQUAL "pc")
    set(allowed pc)
  elseif(rank GREATER -1)
    set(allowed pc)
    foreach(i RANGE ${rank})
      list(GET program_order ${i} folder)
      list(APPEND allowed ${folder})
    endforeach()
    if(layer STREQUAL "game")
      list(APPEND allowed version.h)
    endif()
  elseif(layer STREQUAL "expert")
    set(allowed expert scoring)
  elseif(layer STREQUAL "hosts/common")
    set(allowed pc hosts/common)
    set(system ON)
  elseif(layer STREQUAL "hosts")
    file(GLOB hosts LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/hosts/*)
    set(allowed pc ${program_order} version.h ${hosts})
    set(system ON)
  elseif(layer MATCHES "^hosts/")
    set(allowed pc ${program_order} version.h hosts/common ${layer})
    if(layer STREQUAL "hosts/absent")
      list(APPEND allowed hosts/terminal hosts/window)
    endif()
    set(system ON)
  elseif(layer STREQUAL "tools")
    set(allowed tools expert scoring hosts/common version.h)
    set(system ON)
  else()
    set(allowed "")  # a folder in no layer: see below
  endif()
  set(${allowed_out} "${allowed}" PARENT_SCOPE)
  set(${system_out} ${system} PARENT_SCOPE)
endfunction()

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(source ${sources})
  layer_of("${source}" layer)
  rules_for("${layer}" allowed system)
  if(NOT allowed)
    list(APPEND failures "src/${source}: src/${layer}/ is in no layer; give it its place in cmake/check_layers.cmake")
    continue()
  endif()
  set(shown "")
  foreach(folder ${allowed})
    if(folder MATCHES "\\.")
      list(APPEND shown "${folder}")
    else()
      list(APPEND shown "${folder}/")
    endif()
  endforeach()
  list(JOIN shown " " allowed_text)
  file(STRINGS ${SOURCE_DIR}/src/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      list(FIND standard_headers "${header}" found)
      if(found EQUAL -1 AND NOT system)
        list(APPEND failures "src/${source}: <${header}> is not a standard C++ header; only hosts and tools use the system")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      layer_of("${header}" folder)
      list(FIND allowed "${folder}" found)
      if(found EQUAL -1)
        list(FIND program_order "${layer}" from)
        list(FIND program_order "${folder}" to)
        if(from GREATER -1 AND to GREATER from)
          set(why "points up")
        else()
          set(why "crosses the layers")
        endif()
        list(APPEND failures "src/${source}: \"${header}\" ${why}: ${layer}/ may include ${allowed_text}")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
