# The Monitor plugin library over the controller simulator: the event history
# from seeded events files and the alert configuration.
orvik_e2e_test(MonitorE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(MonitorE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(MonitorE2ETests Monitor)
