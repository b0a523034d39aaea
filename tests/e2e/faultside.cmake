# Answers that blame the right side: the client's faults a 4xx with a status
# object, the server's own unusable files a 5xx that says so, with the
# Monitor library over the default simulated hardware.
orvik_e2e_test(FaultSideE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaultSideE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(FaultSideE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(FaultSideE2ETests Monitor)
