qoma_add_test(NAME common_trace_test LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trace_log_file_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/trace_levels_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/trace_debug_stream_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/trace_threads_test.cpp
  LIBS corvane)
