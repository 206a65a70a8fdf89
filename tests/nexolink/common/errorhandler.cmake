qoma_add_test(NAME test_common_errorhandler LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ErrorHandlerRegistryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ErrorHandlerThreadsTest.cpp
  LIBS corvane)

# The debug manager and the error handler use each other while they are set
# up; each of these programs touches a different one first in a fresh process.
foreach(first IN ITEMS DebugManager ErrorHandler)
  qoma_add_test(NAME test_common_errorhandler_order_${first}_first LABEL "common;threads"
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ErrorHandlerOrderTest.cpp
    LIBS corvane)
  target_compile_definitions(test_common_errorhandler_order_${first}_first PRIVATE
    CORVANE_TOUCH_FIRST_${first})
endforeach()
