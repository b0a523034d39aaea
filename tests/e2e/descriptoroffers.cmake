# The descriptors' offers: every write asked for what its element's
# descriptor does not offer now, against the simulator's trace.
orvik_e2e_test(DescriptorOffersE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DescriptorOffersE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DescriptorOffersE2ETests
  ORVIK_E2E_API_GUIDE ${CMAKE_SOURCE_DIR}/docs/API.md
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(DescriptorOffersE2ETests ListRoutes Monitor)
