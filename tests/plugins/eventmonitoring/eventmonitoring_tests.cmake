# The monitor's stores: the events files and the alert configuration.
orvik_test(EventMonitoringTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlertConfigurationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventHistoryPagingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventLogDownloadWalkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventsFileTest.cpp
  LIBS MonitorStore)

# The event documents: the event catalogue and the alert specification files
# shipped from it, the event document, its helpers and the parameters of
# every argument kind.
orvik_test(EventDocumentTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlertDescriptionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlertSpecificationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllerClockCheckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventCatalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventCatalogueTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventDocumentHelpersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventParametersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IndirectAgentTest.cpp
  LIBS MonitorEvents Boost::filesystem)
orvik_test_paths(EventDocumentTests ORVIK_TEST_PACKAGED_CONF ${CMAKE_SOURCE_DIR}/packaging/conf
  ORVIK_TEST_EVENT_CATALOGUE ${CMAKE_SOURCE_DIR}/packaging/event-catalogue.tsv
  ORVIK_TEST_CATALOGUE_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/event-catalogue)

# An event document built inside the repository's event callback, against the
# controller simulator.
if(TARGET DrovexSim)
  orvik_test(EventDocumentDeliveryTests
    SOURCES
      ${CMAKE_SOURCE_DIR}/tests/repository/SimulatedRepository.cpp
      ${CMAKE_CURRENT_LIST_DIR}/EventDocumentDeliveryTest.cpp
    LIBS MonitorEvents RepositoryCore DrovexSim Boost::filesystem)
  orvik_test_paths(EventDocumentDeliveryTests ORVIK_TEST_EDITION_DIR ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(EventDocumentDeliveryTests ${ORVIK_SIM_EDITIONS})

  # The event producer's start and stop over the same simulated repository.
  orvik_test(EventProducerLifecycleTests
    SOURCES
      ${CMAKE_SOURCE_DIR}/tests/repository/SimulatedRepository.cpp
      ${CMAKE_CURRENT_LIST_DIR}/EventProducerLifecycleTest.cpp
      ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventProducer.cpp
      ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventProducerCatchUp.cpp
      ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventProducerClock.cpp
      ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventProducerPlugin.cpp
      ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventProducerPluginProxy.cpp
    LIBS MonitorEvents MonitorStore RepositoryCore DrovexSim Hubrex Boost::filesystem)
  orvik_test_paths(EventProducerLifecycleTests ORVIK_TEST_EDITION_DIR ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(EventProducerLifecycleTests ${ORVIK_SIM_EDITIONS})
endif()

# The SMTP client against aiosmtpd and a scripted fake server on loopback.
orvik_test(SmtpClientTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SmtpClientTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/smtp/SmtpTestServer.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/support/ChildProcess.cpp
  LIBS MonitorActions Boost::filesystem)
orvik_test_paths(SmtpClientTests ORVIK_SMTP_TEST_SERVER ${CMAKE_CURRENT_LIST_DIR}/smtp/smtp_test_server.py)

# The alert actions: the registry, the system log, the e-mail details and
# the e-mail action.
orvik_test(AlertActionTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlertActionTest.cpp
    ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/AlertLoggerRegistrations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/smtp/SmtpTestServer.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/support/ChildProcess.cpp
  LIBS MonitorActions Boost::filesystem)
orvik_test_paths(AlertActionTests ORVIK_SMTP_TEST_SERVER ${CMAKE_CURRENT_LIST_DIR}/smtp/smtp_test_server.py
  ORVIK_MONITOR_DEFAULT_CONFIGURATION ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)

# The event consumer's handling of one event through the plugin manager.
orvik_test(EventConsumerHandlingTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EventConsumerHandlingTest.cpp
    ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventConsumerHandling.cpp
    ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventConsumerPlugin.cpp
    ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/EventConsumerPluginProxy.cpp
  LIBS MonitorActions MonitorStore Hubrex)
