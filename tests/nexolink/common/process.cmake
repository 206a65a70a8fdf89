qoma_add_test(NAME test_common_process LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessTest.cpp
  LIBS corvane)
