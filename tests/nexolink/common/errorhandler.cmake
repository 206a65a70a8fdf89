qoma_add_test(NAME common_errorhandler_test LABEL "common;threads"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/errorhandler_registry_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/errorhandler_threads_test.cpp
  LIBS corvane)

# The debug manager and the error handler use each other while they are set
# up; each of these programs touches a different one first in a fresh process.
foreach(first IN ITEMS DebugManager ErrorHandler)
  qoma_add_test(NAME common_errorhandler_order_${first}_first_test LABEL "common;threads"
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/errorhandler_order_test.cpp
    LIBS corvane)
  target_compile_definitions(common_errorhandler_order_${first}_first_test PRIVATE
    CORVANE_TOUCH_FIRST_${first})
endforeach()
