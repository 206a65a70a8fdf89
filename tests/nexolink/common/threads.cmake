qoma_add_test(NAME common_threads_test LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/threads_observer_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/threads_thread_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/threads_xtime_test.cpp
  LIBS corvane)
