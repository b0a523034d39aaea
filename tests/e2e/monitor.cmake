# The Monitor plugin library over the controller simulator: the event history
# from seeded events files and the alert configuration; the probe library
# reads an action's configuration in process as the monitor does.
orvik_plugin_library(MonitorProbe NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitorprobe/MonitorProbe.cpp)
set_target_properties(MonitorProbe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
orvik_e2e_test(MonitorE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(MonitorE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_PROBE $<TARGET_FILE:MonitorProbe>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(MonitorE2ETests Monitor MonitorProbe)


# The event producer: a simulator event published to a client's long poll,
# the stop's record and the boot catch-up, whose events the probe library's
# subscription of the monitor's session receives.
orvik_plugin_library(EventProbe NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/eventprobe/EventProbe.cpp)
set_target_properties(EventProbe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
orvik_e2e_test(EventProducerE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventProducerE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(EventProducerE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_EVENT_PROBE $<TARGET_FILE:EventProbe>
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(EventProducerE2ETests Monitor EventProbe DrovexSimCtl)

# The event consumer: a simulator event mailed to aiosmtpd, stored in the
# controller's events file and written to the system log.
orvik_e2e_test(EventConsumerE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EventConsumerE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/E2EMonitorAlerts.cpp
    ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/SmtpTestServer.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(EventConsumerE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>
  ORVIK_SMTP_TEST_SERVER ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/smtp_test_server.py)
add_dependencies(EventConsumerE2ETests Monitor DrovexSimCtl)

# Every event of the catalogue raised in the simulator: the long poll, the
# alert e-mail and the system log carry the same alert text.
orvik_e2e_test(EventCatalogueE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EventCatalogueE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/E2EMonitorAlerts.cpp
    ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/EventCatalogue.cpp
    ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/SmtpTestServer.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(EventCatalogueE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>
  ORVIK_E2E_PACKAGED_CONF ${CMAKE_SOURCE_DIR}/packaging/conf
  ORVIK_E2E_EVENT_CATALOGUE ${CMAKE_SOURCE_DIR}/packaging/event-catalogue.tsv
  ORVIK_SMTP_TEST_SERVER ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/smtp_test_server.py)
add_dependencies(EventCatalogueE2ETests Monitor DrovexSimCtl)
