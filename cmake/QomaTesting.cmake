# Test and benchmark helpers shared by every subsystem.
if(QOMA_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# qoma_use_test_fixtures(<target>): links the shared fixtures, built once.
function(qoma_use_test_fixtures target)
  if(NOT TARGET qoma_test_fixtures)
    include(${CMAKE_SOURCE_DIR}/tests/fixtures/Fixtures.cmake)
  endif()
  target_link_libraries(${target} PRIVATE qoma_test_fixtures)
endfunction()

# qoma_add_test(NAME <name> LABEL <labels...> SOURCES <files...> LIBS <targets...>
#               [ENV <NAME=value...>] [LONG_TESTS <gtest filter>] [SERIAL_TESTS <gtest filter>])
# LONG_TESTS names the cases that hold a link for minutes: they get a longer
# time-out than the others, which keep the short one that finds a hang.
# SERIAL_TESTS names the cases that keep a real link busy with every polled
# window at the link's own answer time-outs: ctest runs each alone, so that
# a machine full of other tests does not starve the simulated drive past them.
# One test program per module; each GoogleTest case becomes its own CTest test
# so that ctest can run them in parallel. The environment is built into the
# program (test discovery cannot carry a list of variables), and Qt always
# runs offscreen.
function(qoma_add_test)
  if(NOT QOMA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;LONG_TESTS;SERIAL_TESTS" "LABEL;SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fixtures/TestEnvironment.cpp)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  qoma_use_test_fixtures(${T_NAME})
  set(environment QT_QPA_PLATFORM=offscreen ${T_ENV})
  string(JOIN "|" environment ${environment})
  target_compile_definitions(${T_NAME} PRIVATE
    QOMA_PROGRAM_DIR="${QOMA_PROGRAM_DIR}"
    QOMA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QOMA_TEST_ENV="${environment}")
  # Test discovery keeps one label only, so several labels travel as one
  # "a,b" label; ctest -L takes a regular expression and still finds each.
  string(REPLACE ";" "," labels "${T_LABEL}")
  set(others "")
  foreach(special IN ITEMS "${T_LONG_TESTS}" "${T_SERIAL_TESTS}")
    if(special)
      if(others)
        string(APPEND others ":")
      endif()
      string(APPEND others "${special}")
    endif()
  endforeach()
  if(others)
    gtest_discover_tests(${T_NAME}
      TEST_FILTER "-${others}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" TIMEOUT 300)
  else()
    gtest_discover_tests(${T_NAME}
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" TIMEOUT 300)
  endif()
  if(T_LONG_TESTS)
    gtest_discover_tests(${T_NAME}
      TEST_FILTER "${T_LONG_TESTS}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" TIMEOUT 1200)
  endif()
  if(T_SERIAL_TESTS)
    gtest_discover_tests(${T_NAME}
      TEST_FILTER "${T_SERIAL_TESTS}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL TRUE)
  endif()
endfunction()

# qoma_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(qoma_add_bench)
  if(NOT QOMA_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# Adds every immediate subfolder that carries a CMakeLists.txt, in name order,
# so that a new module joins the build without editing its parent.
function(qoma_add_subdirs)
  file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(dir ${child} DIRECTORY)
    if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
      if((dir STREQUAL "tests" AND NOT QOMA_BUILD_TESTS) OR (dir STREQUAL "bench" AND NOT QOMA_BUILD_BENCH))
        continue()
      endif()
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()
