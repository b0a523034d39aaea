# Client errors answered as the client's, writes the descriptors do not offer
# and reads that say what they hold, against the simulator's trace.
orvik_e2e_test(ClientErrorsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientErrorsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ClientErrorsE2ETests
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
add_dependencies(ClientErrorsE2ETests Monitor)
