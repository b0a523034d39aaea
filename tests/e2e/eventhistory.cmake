# The event history read from the controllers' own event logs
# (tests/e2e/fixtures/event-history-hardware.json): paging, one event and
# clearing, with the Monitor library in the plugins folder.
orvik_e2e_test(EventHistoryE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventHistoryE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(EventHistoryE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(EventHistoryE2ETests Monitor DrovexSimCtl)

# The test e-mail of the alert configuration, received by aiosmtpd.
orvik_e2e_test(AlertTestEmailE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlertTestEmailE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/SmtpTestServer.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(AlertTestEmailE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_SMTP_TEST_SERVER ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/smtp_test_server.py)
add_dependencies(AlertTestEmailE2ETests Monitor)

# The cache initialisation library over the traced simulator.
orvik_e2e_test(CacheFillE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CacheFillE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(CacheFillE2ETests ORVIK_E2E_KINDLEX_PLUGIN $<TARGET_FILE:Kindlex>)
add_dependencies(CacheFillE2ETests Kindlex)
