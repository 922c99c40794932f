# Helpers shared by every folder's CMakeLists.txt.

set(AQ_WARNINGS -Wall -Wextra)

function(aq_add_leaf_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
       ${CMAKE_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(dir ${l} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# aq_library(name SOURCES ... LIBS ...): a static library whose headers are
# included by path from the programs/ root (e.g. "aquon32/core/x.h").
function(aq_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/programs)
  target_compile_options(${name} PRIVATE ${AQ_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# The target "programs" builds what a user runs and nothing else: scripts/run
# builds only it, so the first start does not wait for the tests and
# benchmarks. Every aq_program joins it unless marked DEVELOPER (a tool that
# makes the example model or the README's pictures).
add_custom_target(programs)

# aq_program(name SOURCES ... LIBS ... [DEVELOPER]): an executable in build/bin.
function(aq_program name)
  cmake_parse_arguments(A "DEVELOPER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/programs)
  target_compile_options(${name} PRIVATE ${AQ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(NOT A_DEVELOPER)
    add_dependencies(programs ${name})
  endif()
endfunction()

# The main of every test program: it gives the program a configuration
# folder of its own.
add_library(aq_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_compile_options(aq_test_main PRIVATE ${AQ_WARNINGS})
target_link_libraries(aq_test_main PUBLIC GTest::gtest)

# A GoogleTest executable in build/tests with the tests' include folders,
# definitions and main.
function(aq_test_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/programs ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${AQ_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    AQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" AQ_BIN_DIR="${AQ_BIN_DIR}" ${A_DEFINITIONS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock aq_test_main)
endfunction()

# aq_test(name SOURCES ... LIBS ... [TIMEOUT seconds]): one GoogleTest
# executable per folder, registered with ctest, each test given the timeout
# when one is named. Tests run with the test folder's build dir as cwd.
function(aq_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(timeout)
  if(A_TIMEOUT)
    set(timeout TIMEOUT ${A_TIMEOUT})
  endif()
  aq_test_program(${name} SOURCES ${A_SOURCES} LIBS ${A_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${timeout})
endfunction()

# aq_desktop_test(name SOURCES ... LIBS ... [DEFINITIONS ...] [TIMEOUT
# seconds]): a GoogleTest executable run whole as one ctest test on a
# virtual X display of its own with a window manager (scripts/desktop),
# where windows are framed, placed and activated as on a user's desktop.
# Without Xvfb or openbox the test fails and says what to install.
function(aq_desktop_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  aq_test_program(${name} SOURCES ${A_SOURCES} LIBS ${A_LIBS} DEFINITIONS ${A_DEFINITIONS})
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/desktop $<TARGET_FILE:${name}>)
  if(A_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  endif()
endfunction()

# aq_bench(name SOURCES ... LIBS ...): a Google Benchmark program, built but
# not run by the tests.
function(aq_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/programs)
  target_compile_options(${name} PRIVATE ${AQ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
