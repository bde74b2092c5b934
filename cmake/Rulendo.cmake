# Shared helpers: one library per folder, one test binary per test folder.

# One precompiled <QtWidgets> (about 300 MB) for every library that asks for it:
# built once here and reused, not once per library.
add_library(rulendo_pch_widgets STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_widgets.cpp)
target_link_libraries(rulendo_pch_widgets PUBLIC Qt6::Widgets Qt6::PrintSupport)
target_precompile_headers(rulendo_pch_widgets PRIVATE <QtWidgets>)

# rulendo_library(<name> [RULES] [DIR <folder>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [PCH <headers...>])
# Builds every .cpp/.h of the calling folder (or of its subfolder DIR) into a
# library named <name>: static, shared in the sanitizer build
# (RULENDO_LIBRARY_KIND). PRIVATE_DEPS are linked but their headers are not
# offered to the library's users (SQLite in platform/db). PCH <QtWidgets> reuses
# the shared header. RULES marks a library without widgets: it precompiles no
# <QtWidgets>, and the configuration stops if QtWidgets or a windows library
# appears in what it links (cmake/CheckLinks.cmake).
function(rulendo_library name)
  cmake_parse_arguments(ARG "RULES" "DIR" "DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  if(ARG_RULES)
    if(ARG_PCH STREQUAL "<QtWidgets>")
      message(FATAL_ERROR "${name}: a rules library precompiles no <QtWidgets>")
    endif()
    set_property(GLOBAL APPEND PROPERTY RULENDO_RULES_LIBRARIES ${name})
  endif()
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
  file(GLOB _cpp CONFIGURE_DEPENDS ${_dir}/*.cpp)
  if(NOT _cpp)
    # headers alone (a subsystem whose rules are still to come): nothing to compile
    add_library(${name} INTERFACE ${_src})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} ${RULENDO_LIBRARY_KIND} ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  if(ARG_PCH STREQUAL "<QtWidgets>")
    target_precompile_headers(${name} REUSE_FROM rulendo_pch_widgets)
    target_compile_options(${name} PRIVATE -Winvalid-pch)   # a header that no longer fits says so
  elseif(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# rulendo_subsystem(<folder> [DEPS <targets...>] [WINDOWS_DEPS <targets...>])
# A subsystem's two libraries, from the folder's CMakeLists.txt:
#  - rulendo_<folder>, every file of <folder>/ itself: its tables, data modules,
#    rules, queries and report layouts. No QtWidgets: it precompiles nothing,
#    cmake/CheckLayers.cmake refuses a widget include in it and
#    cmake/CheckLinks.cmake a widget in what it links (DEPS, e.g.
#    rulendo_shell, rulendo_codelists);
#  - rulendo_<folder>_windows, every file of <folder>/windows/: its windows,
#    menus and the members of its plug-in object (which install the menus),
#    over rulendo_<folder>, the UI kit, the shell's windows (and through them
#    the report preview) and the precompiled <QtWidgets> (WINDOWS_DEPS:
#    another subsystem's shared windows ...).
# The program links rulendo_<folder>_windows (and through it the rules).
function(rulendo_subsystem folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;WINDOWS_DEPS" ${ARGN})
  rulendo_library(rulendo_${folder} RULES DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/windows)
    rulendo_library(rulendo_${folder}_windows DIR windows
      DEPS rulendo_${folder} rulendo_ui rulendo_shell_windows Qt6::Widgets ${ARG_WINDOWS_DEPS} PCH <QtWidgets>)
  endif()
endfunction()

# rulendo_test(<name> [DEPS <targets...>])
# Builds every .cpp of the calling folder into a GoogleTest binary; each case is
# one ctest test, run with the offscreen Qt platform.
function(rulendo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE RULENDO_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(RULENDO_SANITIZE)
    # Any finding fails the test; leaks inside system libraries are suppressed.
    # The options come with the command (a list-valued ENVIRONMENT does not
    # survive test discovery), for the discovery run as well.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()

# What the rules libraries link, checked once every target is known (at the end
# of the top folder's configuration): no QtWidgets, no windows library.
include(${CMAKE_CURRENT_LIST_DIR}/CheckLinks.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL rulendo_check_rules_links)

# The layering, checked on every build (cmake/CheckLayers.cmake): platform/
# includes nothing of shell/ or a subsystem, SQLite stays inside platform/db, a
# subsystem's rules include no widget and nobody includes another subsystem's
# windows.
# It knows the headers of QtWidgets by the files of their folder.
get_target_property(_qt_widgets_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
set(RULENDO_QT_WIDGETS_DIR "")
foreach(d IN LISTS _qt_widgets_dirs)
  if(d MATCHES "/QtWidgets$" AND IS_DIRECTORY ${d})
    set(RULENDO_QT_WIDGETS_DIR ${d})
  endif()
endforeach()
add_custom_target(check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSUBSYSTEMS=${PROJECT_SOURCE_DIR}/subsystems.txt -DWIDGETS=${RULENDO_QT_WIDGETS_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  COMMENT "Checking the layering of the sources"
  VERBATIM)

# The list of subsystems (subsystems.txt at the top of the sources): one line per
# subsystem, in the order they plug into the shell,
#     <folder> <Class>
# where <folder>/<Class>.h declares <folder>::<Class>, derived from
# shell::Subsystem, and <folder>/CMakeLists.txt builds rulendo_<folder> (and,
# with windows, rulendo_<folder>_windows: rulendo_subsystem). A line
# with the folder alone is a library the program links that has no plug-in
# object. '#' starts a comment. Folders are relative to the list's own folder.
#
# rulendo_read_subsystems(<list file> <folders var> <classes var>)
# Reads a list; <classes var> holds <folder>::<Class>, or "-" for a folder alone.
function(rulendo_read_subsystems list folders_var classes_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  get_filename_component(_base ${list} DIRECTORY)
  file(STRINGS ${list} _lines)
  set(_folders "")
  set(_classes "")
  foreach(l IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" l "${l}")
    string(STRIP "${l}" l)
    if(l STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" _f "${l}")
    list(LENGTH _f _n)
    list(GET _f 0 _folder)
    if(_n GREATER 2 OR NOT _folder MATCHES "^[a-z_][a-z_0-9]*$")
      message(FATAL_ERROR "${list}: \"${l}\": a line is <folder> [<Class>], the folder a C++ name in lower case")
    endif()
    if(NOT EXISTS ${_base}/${_folder}/CMakeLists.txt)
      message(FATAL_ERROR "${list}: ${_folder}/CMakeLists.txt not found (rulendo_library(rulendo_${_folder} ...))")
    endif()
    list(APPEND _folders ${_folder})
    if(_n EQUAL 2)
      list(GET _f 1 _class)
      if(NOT EXISTS ${_base}/${_folder}/${_class}.h)
        message(FATAL_ERROR "${list}: ${_folder}/${_class}.h not found (it declares ${_folder}::${_class})")
      endif()
      list(APPEND _classes ${_folder}::${_class})
    else()
      list(APPEND _classes "-")
    endif()
  endforeach()
  set(${folders_var} ${_folders} PARENT_SCOPE)
  set(${classes_var} ${_classes} PARENT_SCOPE)
endfunction()

# rulendo_add_subsystems(<list file>)
# Adds the folder of every line of the list to the build; includes of its
# headers are written from the list's folder ("ledger/LedgerSubsystem.h").
function(rulendo_add_subsystems list)
  rulendo_read_subsystems(${list} _folders _classes)
  get_filename_component(_base ${list} DIRECTORY)
  foreach(f IN LISTS _folders)
    add_subdirectory(${_base}/${f} ${CMAKE_CURRENT_BINARY_DIR}/${f})
    if(NOT TARGET rulendo_${f})
      message(FATAL_ERROR "${list}: ${f}/CMakeLists.txt builds no library rulendo_${f}")
    endif()
    get_target_property(_type rulendo_${f} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(rulendo_${f} INTERFACE ${_base})
    else()
      target_include_directories(rulendo_${f} PUBLIC ${_base})
      # the rules library of a subsystem with windows of their own keeps QtWidgets out
      get_target_property(_pch rulendo_${f} PRECOMPILE_HEADERS_REUSE_FROM)
      if(TARGET rulendo_${f}_windows AND _pch)
        message(FATAL_ERROR "${list}: rulendo_${f} precompiles <QtWidgets>; its windows are rulendo_${f}_windows")
      endif()
    endif()
    if(TARGET rulendo_${f}_windows)
      # a folder whose windows/ holds no source yet builds an interface library
      get_target_property(_wtype rulendo_${f}_windows TYPE)
      if(_wtype STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(rulendo_${f}_windows INTERFACE ${_base})
      else()
        target_include_directories(rulendo_${f}_windows PUBLIC ${_base})
      endif()
    endif()
  endforeach()
  # what each links is known once every folder is added (cmake/CheckLinks.cmake)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL rulendo_check_subsystem_links ${_folders})")
endfunction()

# rulendo_subsystem_list(<target> <list files...>)
# The library of app::Subsystems(): app/Subsystems.cpp over a header generated
# from the lists (their lines in order), linked with every rulendo_<folder>.
function(rulendo_subsystem_list target)
  set(_gen ${CMAKE_CURRENT_BINARY_DIR}/${target}_list)
  set(_text "// Generated by CMake from ${ARGN}: do not edit.\n")
  set(_each "#define RULENDO_FOR_EACH_SUBSYSTEM(X)")
  set(_libs "")
  set(_dirs "")
  foreach(list IN LISTS ARGN)
    rulendo_read_subsystems(${list} _folders _classes)
    get_filename_component(_base ${list} DIRECTORY)
    list(APPEND _dirs ${_base})
    foreach(f c IN ZIP_LISTS _folders _classes)
      if(TARGET rulendo_${f}_windows)
        list(APPEND _libs rulendo_${f}_windows)
      else()
        list(APPEND _libs rulendo_${f})
      endif()
      if(NOT c STREQUAL "-")
        string(REPLACE "::" "/" _h ${c})
        string(APPEND _text "#include \"${_h}.h\"\n")
        string(APPEND _each " X(${c})")
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${_gen}/SubsystemList.h CONTENT "${_text}${_each}\n" @ONLY)
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/app/Subsystems.cpp ${PROJECT_SOURCE_DIR}/app/Subsystems.h)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} PRIVATE ${_gen} ${_dirs})
  target_link_libraries(${target} PUBLIC rulendo_shell_windows ${_libs})
endfunction()
