# The serial-port, PEAK and IXXAT transports: pseudo-terminals as ports, the
# stand-in vendor libraries and the simulated drive's vendor bus.
qoma_add_test(NAME test_nexolink_serial_can_transports LABEL "hardware;threads"
  SOURCES SerialPortTransportTest.cpp PeakCanTransportTest.cpp IxxatCanTransportTest.cpp CanTransportsTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/sim/vendor/StandInLibrary.cpp
  LIBS nexolink_hardware_internals qoma_simdrive qoma_simvendor_hooks qoma_serial ${CMAKE_DL_LIBS})
add_dependencies(test_nexolink_serial_can_transports qoma_sim_canapi2 qoma_sim_vcinpl)
