# The id matrix: every registered REST API with boundary ids in each of its
# numeric path values, against the simulator's trace.
orvik_e2e_test(IdMatrixE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IdMatrixE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(IdMatrixE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(IdMatrixE2ETests ListRoutes Monitor Gateway)
