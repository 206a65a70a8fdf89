# A program of its own: its tests need a process whose only output listening
# at DEBUG is the one each test adds.
qoma_add_test(NAME test_common_trace_gate LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TraceGateTest.cpp
  LIBS corvane)
