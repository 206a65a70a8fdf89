qoma_add_test(NAME test_common_strings LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StringsWStringTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StringsNumberTextTest.cpp
  LIBS corvane)
