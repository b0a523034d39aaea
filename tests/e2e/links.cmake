# Every link the answers hand out, followed from GET "/servers" down with a
# full-access session, over the libraries of a stand-alone install, in a
# private network namespace (discovery lists this server).
orvik_e2e_test(LinkCrawlE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/LinkCrawlE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(LinkCrawlE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(LinkCrawlE2ETests Pelorin Monitor Gateway)
