# The declared bodies of the write routes: requests that break them, each
# refused with its route's status and what to mend, against the simulator's trace.
orvik_e2e_test(WriteContractsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/WriteContractsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(WriteContractsE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)

# The same for the controller's element writes (speeds, foreign configuration,
# clears, reports, energy pack, drive-group security, health), with the monitor
# that holds the event history.
orvik_e2e_test(ElementWriteContractsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ElementWriteContractsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ElementWriteContractsE2ETests
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
add_dependencies(ElementWriteContractsE2ETests Monitor)
# The declared bodies of the server's own writes (the login, the batch's
# envelope, the alert configuration): refused with what to mend, nothing changed.
orvik_e2e_test(ServerWriteContractsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerWriteContractsE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ServerWriteContractsE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(ServerWriteContractsE2ETests Monitor)
