# The monitor's stores: the events files and the alert configuration.
orvik_test(EventMonitoringTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlertConfigurationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventHistoryPagingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventsFileTest.cpp
  LIBS MonitorStore)
