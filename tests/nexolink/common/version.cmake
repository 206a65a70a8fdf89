# Stamped libraries to read back: release, debug-flagged, the largest
# numbers, the build's own default flag, and one without a block.
if(NOT QOMA_BUILD_TESTS)
  return()
endif()
set(_fixture_source ${CMAKE_CURRENT_LIST_DIR}/VersionFixture.c)
foreach(kind IN ITEMS release debug wide default unstamped)
  add_library(qoma_version_fixture_${kind} SHARED ${_fixture_source})
endforeach()
qoma_stamp_version(qoma_version_fixture_release 1 3 23 0 RELEASE)
qoma_stamp_version(qoma_version_fixture_debug 1 3 23 0 DEBUG)
qoma_stamp_version(qoma_version_fixture_wide 65535 0 7 65535 RELEASE)
qoma_stamp_version(qoma_version_fixture_default 2 0 0 1)

qoma_add_test(NAME test_common_version LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VersionInfoTest.cpp
  LIBS corvane)
add_dependencies(test_common_version qoma_version_fixture_release qoma_version_fixture_debug
                 qoma_version_fixture_wide qoma_version_fixture_default qoma_version_fixture_unstamped)
