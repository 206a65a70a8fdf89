qoma_add_test(NAME test_common_threads LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThreadsObserverTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ThreadsThreadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ThreadsXTimeTest.cpp
  LIBS corvane)
