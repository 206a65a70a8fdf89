qoma_add_test(NAME test_common_trace LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TraceLogFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TraceLevelsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TraceDebugStreamTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TraceThreadsTest.cpp
  LIBS corvane)
