# Every link the answers hand out, followed from GET "/servers" and from every
# GET row of the route table with a full-access session, over the libraries of
# a stand-alone install, in a private network namespace (discovery lists this
# server): once over the default hardware, once over a hardware file with a
# controller of every family and kind.
foreach(crawl LinkCrawlE2ETests LinkCrawlEveryFamilyE2ETests)
  orvik_e2e_test(${crawl} SOURCES ${CMAKE_CURRENT_LIST_DIR}/LinkCrawlE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
    LIBS OrvikPrivateNetwork)
  orvik_test_paths(${crawl}
    ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
    ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
    ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
    ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
    ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>
    ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
  add_dependencies(${crawl} ListRoutes Pelorin Monitor Gateway)
endforeach()
target_compile_definitions(LinkCrawlEveryFamilyE2ETests PRIVATE ORVIK_CRAWL_EVERY_FAMILY=1)
