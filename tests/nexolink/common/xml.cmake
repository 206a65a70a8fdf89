qoma_add_test(NAME common_xml_test LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/xml_read_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/xml_parse_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/xml_write_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/xml_limits_test.cpp
  LIBS corvane)
