qoma_add_test(NAME test_common_xml LABEL "common"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlReadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XmlParseTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XmlWriteTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XmlLimitsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XmlMemoryTest.cpp
  LIBS corvane)
