# Build-time check of the layering (run by the target check_layers on every build):
#  - platform/ includes nothing of shell/ or a subsystem folder: only platform/ and
#    system headers;
#  - shell/ includes nothing of a subsystem (or of app/, tests/): only platform/
#    and shell/ itself; the shell learns of subsystems through shell::Subsystem;
#  - SQLite belongs to platform/db: <sqlite3.h> and the layer's internal headers
#    (SqlUtil.h, Sources.h, RowSource.h, DatasetPrivate.h, DatabasePrivate.h) are included only inside platform/db/
#    (and by the benchmarks and the filter fuzzer, which drive the C API themselves
#    and link SQLite on their own).
# Usage: cmake -DROOT=<source dir> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT not set")
endif()
set(_bad "")
# every top-level folder of the sources; build folders (holding a CMakeCache.txt) are skipped
file(GLOB _tops RELATIVE ${ROOT} ${ROOT}/*)
set(_files "")
foreach(t IN LISTS _tops)
  if(IS_DIRECTORY ${ROOT}/${t} AND NOT t MATCHES "^\\." AND NOT EXISTS ${ROOT}/${t}/CMakeCache.txt)
    file(GLOB_RECURSE _f RELATIVE ${ROOT} ${ROOT}/${t}/*.h ${ROOT}/${t}/*.cpp)
    list(APPEND _files ${_f})
  endif()
endforeach()
foreach(f IN LISTS _files)
  file(STRINGS ${ROOT}/${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(l IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" inc "${l}")
    if(f MATCHES "^platform/" AND inc MATCHES "^([A-Za-z_0-9.-]+)/")
      # a folder of this repository other than platform/ (shell/, a subsystem, app/, tests/)
      set(top ${CMAKE_MATCH_1})
      if(NOT top STREQUAL "platform" AND IS_DIRECTORY ${ROOT}/${top})
        string(APPEND _bad "${f}: includes ${inc}: platform/ must not depend on ${top}/\n")
      endif()
    endif()
    if(f MATCHES "^shell/" AND inc MATCHES "^([A-Za-z_0-9.-]+)/")
      set(top ${CMAKE_MATCH_1})
      if(NOT top STREQUAL "platform" AND NOT top STREQUAL "shell" AND IS_DIRECTORY ${ROOT}/${top})
        string(APPEND _bad "${f}: includes ${inc}: shell/ must not depend on ${top}/ (declare through shell::Subsystem)\n")
      endif()
    endif()
    if(NOT f MATCHES "^(platform/db|bench|tests/fuzz)/")
      if(inc STREQUAL "sqlite3.h")
        string(APPEND _bad "${f}: includes <sqlite3.h>: SQLite is private to platform/db (use db::Database)\n")
      elseif(inc MATCHES "^platform/db/(SqlUtil|Sources|RowSource|DatasetPrivate|DatabasePrivate)\\.h$")
        string(APPEND _bad "${f}: includes ${inc}: internal to platform/db\n")
      endif()
    endif()
  endforeach()
endforeach()
# the layer's public headers do not expose SQLite either
file(GLOB _public RELATIVE ${ROOT} ${ROOT}/platform/db/*.h)
foreach(f IN LISTS _public)
  if(f MATCHES "/(SqlUtil|Sources|RowSource|DatasetPrivate|DatabasePrivate)\\.h$")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*<sqlite3\\.h>")
  if(_lines)
    string(APPEND _bad "${f}: a public header of platform/db includes <sqlite3.h>\n")
  endif()
endforeach()
if(_bad)
  message(FATAL_ERROR "Layering violations:\n${_bad}")
endif()
