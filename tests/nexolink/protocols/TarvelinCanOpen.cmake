# The maker's RS485 protocol and CANopen: frames and answers against a
# recording transport, and end to end against the simulated drive through the
# serial-port transport and the PEAK and IXXAT stand-in libraries.
qoma_add_test(NAME test_nexolink_tarvelin_canopen LABEL "protocols"
  SOURCES TarvelinProtocolTest.cpp CanOpenProtocolTest.cpp
  LIBS nexolink_protocols)
if(TARGET test_nexolink_tarvelin_canopen)
  add_dependencies(test_nexolink_tarvelin_canopen nexolink_data)
endif()

qoma_add_test(NAME test_nexolink_tarvelin_canopen_drive LABEL "protocols;threads"
  SOURCES TarvelinEndToEndTest.cpp CanOpenEndToEndTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/sim/vendor/StandInLibrary.cpp
  LIBS nexolink_protocols qoma_simdrive qoma_simvendor_hooks ${CMAKE_DL_LIBS})
if(TARGET test_nexolink_tarvelin_canopen_drive)
  add_dependencies(test_nexolink_tarvelin_canopen_drive nexolink_data qoma_sim_canapi2 qoma_sim_vcinpl)
endif()
