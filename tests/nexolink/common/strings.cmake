qoma_add_test(NAME common_strings_test LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/strings_wstring_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/strings_number_text_test.cpp
  LIBS corvane)
