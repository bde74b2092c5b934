# Build-time check of the layering (run by the target check_layers on every build):
#  - platform/ includes nothing of shell/ or a subsystem folder: only platform/ and
#    system headers;
#  - shell/ includes nothing of a subsystem (or of app/, tests/): only platform/
#    and shell/ itself; the shell learns of subsystems through shell::Subsystem;
#  - SQLite belongs to platform/db: <sqlite3.h> and the layer's internal headers
#    (SqlUtil.h, Sources.h, RowSource.h, DatasetPrivate.h, DatabasePrivate.h) are included only inside platform/db/
#    (and by the benchmarks and the filter fuzzer, which drive the C API themselves
#    and link SQLite on their own).
#  - a subsystem built by rulendo_subsystem keeps its rules apart from its
#    windows: a file of <folder>/ outside <folder>/windows/ includes no header of
#    QtWidgets, none of the repository's headers that bring one in (the UI kit's
#    widgets, the report preview, the shell's windows: found by following the
#    includes) and nothing of a windows/ folder; so do the shell outside
#    shell/windows/, the report layer outside platform/report/windows/, the UI
#    kit's core (platform/ui/core/) and platform/core, db and workbook;
#  - a subsystem includes nothing of a subsystem listed after it in
#    subsystems.txt (SUBSYSTEMS): each uses those above it;
#  - nobody includes another subsystem's windows (<other>/windows/...): a
#    subsystem reaches another through its rules and tables; tests/, bench/ and
#    app/ may, and every subsystem's windows use the shell's (shell/windows/). Windows shared by the modules are the exceptions: the code
#    lists' window, the picker every window opens for a code
#    (codelists/windows/Univer1F.h, UniverLookups.h), and the report window
#    whose pages every module fills (ledger/windows/Izvestaji1F.h); and the
#    payer-account dialog of payment orders, which the contracts' order window
#    sets up too (payments/windows/BiranjeF.h), and the payment-order list
#    an incoming invoice opens on its batch (payments/windows/DorvVirmaniF.h),
#    and the contracts' universal entry form, which the fixed assets open in
#    a mode of their own (contracts/windows/UnosAutoriF.h).
# Usage: cmake -DROOT=<source dir> [-DWIDGETS=<QtWidgets include dir>] [-DSUBSYSTEMS=<list>] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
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
# the header names of QtWidgets: <QWidget>, <qwidget.h>, <QtWidgets/...>, <QtWidgets>
set(_widget_names "")
if(WIDGETS AND IS_DIRECTORY ${WIDGETS})
  file(GLOB _widget_names RELATIVE ${WIDGETS} ${WIDGETS}/*)
endif()
macro(_is_widget_header inc out)
  set(${out} OFF)
  if("${inc}" MATCHES "^QtWidgets(/|$)")
    set(${out} ON)
  elseif(NOT "${inc}" MATCHES "/")
    list(FIND _widget_names "${inc}" _wi)
    if(_wi GREATER -1)
      set(${out} ON)
    endif()
  endif()
endmacro()
# subsystem folders whose rules are a library of their own (rulendo_subsystem)
set(_split "")
foreach(t IN LISTS _tops)
  if(NOT t MATCHES "^(platform|shell|app|tests|bench|cmake|docs|data|scripts)$" AND EXISTS ${ROOT}/${t}/CMakeLists.txt)
    file(STRINGS ${ROOT}/${t}/CMakeLists.txt _c REGEX "^[ \t]*rulendo_subsystem[ \t]*\\(")
    if(_c)
      list(APPEND _split ${t})
    endif()
  endif()
endforeach()
# the subsystems in their order: a line's first word, '#' starting a comment
set(_order "")
if(SUBSYSTEMS AND EXISTS ${SUBSYSTEMS})
  file(STRINGS ${SUBSYSTEMS} _lines)
  foreach(l IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" l "${l}")
    string(STRIP "${l}" l)
    if(l MATCHES "^([a-z_0-9]+)")
      list(APPEND _order ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
# every file's includes; the repository's headers that bring in QtWidgets,
# directly or through another of them
set(_tainted "")
foreach(f IN LISTS _files)
  file(STRINGS ${ROOT}/${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(_incs "")
  foreach(l IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" inc "${l}")
    list(APPEND _incs "${inc}")
    if(f MATCHES "\\.h$")
      _is_widget_header("${inc}" _w)
      if(_w)
        list(APPEND _tainted ${f})
      endif()
    endif()
  endforeach()
  string(MAKE_C_IDENTIFIER "${f}" _id)
  set(_inc_${_id} "${_incs}")
endforeach()
list(REMOVE_DUPLICATES _tainted)
set(_more ON)
while(_more)
  set(_more OFF)
  foreach(f IN LISTS _files)
    if(NOT f MATCHES "\\.h$" OR f IN_LIST _tainted)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${f}" _id)
    foreach(inc IN LISTS _inc_${_id})
      if(inc IN_LIST _tainted)
        list(APPEND _tainted ${f})
        set(_more ON)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
foreach(f IN LISTS _files)
  string(MAKE_C_IDENTIFIER "${f}" _id)
  set(_rules OFF)
  set(_own "")
  if(f MATCHES "^([A-Za-z_0-9.-]+)/")
    set(_own ${CMAKE_MATCH_1})
    set(_home ${_own})
    if(_own IN_LIST _split AND NOT f MATCHES "^${_own}/windows/")
      set(_rules ON)
    endif()
    # the widget-free layers below the subsystems: the shell's rules, the
    # platform's core, data, workbook and report layers, the UI kit's core
    if(f MATCHES "^(shell|platform/core|platform/db|platform/workbook|platform/report|platform/ui/core)/"
       AND NOT f MATCHES "/windows/")
      set(_rules ON)
      string(REGEX MATCH "^(shell|platform/[a-z]+)" _home "${f}")
    endif()
  endif()
  set(_win "${_home}/windows/")
  if(_home STREQUAL "platform/ui")
    set(_win "platform/ui/")   # the UI kit's widgets are the folder itself, its core core/
  endif()
  foreach(inc IN LISTS _inc_${_id})
    if(_rules)
      _is_widget_header("${inc}" _w)
      if(_w)
        string(APPEND _bad "${f}: includes <${inc}>: the rules of ${_home}/ have no QtWidgets (a window goes to ${_win})\n")
      elseif(inc IN_LIST _tainted)
        string(APPEND _bad "${f}: includes ${inc}, which brings in QtWidgets: the rules of ${_home}/ have no widgets (a window goes to ${_win})\n")
      elseif(inc MATCHES "(^|/)windows/")
        string(APPEND _bad "${f}: includes ${inc}: rules do not depend on windows\n")
      endif()
    endif()
    if(inc MATCHES "^([A-Za-z_0-9.-]+)/windows/")
      set(_of ${CMAKE_MATCH_1})
      if(NOT _of STREQUAL _own AND NOT _of STREQUAL "shell" AND NOT _own MATCHES "^(tests|bench|app)$"
         AND NOT inc MATCHES "^(codelists/windows/(Univer1F|UniverLookups)|ledger/windows/Izvestaji1F|payments/windows/(BiranjeF|DorvVirmaniF)|contracts/windows/UnosAutoriF)\\.h$")
        string(APPEND _bad "${f}: includes ${inc}: another subsystem's windows (reach it through its rules and tables)\n")
      endif()
    endif()
    if(inc MATCHES "^([a-z_0-9]+)/")
      list(FIND _order "${_own}" _i)
      list(FIND _order "${CMAKE_MATCH_1}" _j)
      if(_i GREATER -1 AND _j GREATER _i)
        string(APPEND _bad "${f}: includes ${inc}: ${CMAKE_MATCH_1} comes after ${_own} in subsystems.txt (a subsystem uses those above it)\n")
      endif()
    endif()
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
