# The body-type table: every write route with each member of its body of
# another kind and out of range, against the simulator's trace.
orvik_e2e_test(BodyTypesE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/BodyTypesE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(BodyTypesE2ETests
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
add_dependencies(BodyTypesE2ETests ListRoutes Monitor)
