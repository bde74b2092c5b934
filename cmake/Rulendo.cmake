# Shared helpers: one library per folder, one test binary per test folder.

# One precompiled <QtWidgets> (about 300 MB) for every library that asks for it:
# built once here and reused, not once per library.
add_library(rulendo_pch_widgets STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_widgets.cpp)
target_link_libraries(rulendo_pch_widgets PUBLIC Qt6::Widgets Qt6::PrintSupport)
target_precompile_headers(rulendo_pch_widgets PRIVATE <QtWidgets>)

# rulendo_library(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [PCH <headers...>])
# Builds every .cpp/.h of the calling folder into a static library named <name>.
# PRIVATE_DEPS are linked but their headers are not offered to the library's
# users (SQLite in platform/db). PCH <QtWidgets> reuses the shared header.
function(rulendo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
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

# The layering, checked on every build (cmake/CheckLayers.cmake): platform/
# includes nothing of shell/ or a subsystem, and SQLite stays inside platform/db.
add_custom_target(check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  COMMENT "Checking the layering of the sources"
  VERBATIM)
