# Writes the dynamic list of what a module takes from the program that loads
# it: its undefined symbols, for the program's link to export (and nothing
# else of it).
# Usage: cmake -DNM=... -DMODULE=... -DOUT=... -P module_exports.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(text "{\n")
foreach(line ${lines})
  string(REGEX REPLACE "^[ \t]*[A-Za-z][ \t]+" "" symbol "${line}")
  string(REGEX REPLACE "@.*$" "" symbol "${symbol}")
  if(symbol)
    string(APPEND text "  ${symbol};\n")
  endif()
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT}.new "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
