qoma_add_test(NAME common_process_test LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
  LIBS corvane)
