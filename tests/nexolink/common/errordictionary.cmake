qoma_add_test(NAME test_common_errordictionary LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ErrorDictionaryLoadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ErrorDictionaryThreadsTest.cpp
  LIBS corvane)
