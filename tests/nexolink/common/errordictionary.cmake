qoma_add_test(NAME common_errordictionary_test LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/errordictionary_load_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/errordictionary_threads_test.cpp
  LIBS corvane)
