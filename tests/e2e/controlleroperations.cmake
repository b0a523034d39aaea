# The controller operations (patrol read, consistency check, configuration,
# link and lane speed, progress) over the controller simulator.
orvik_e2e_test(ControllerOperationsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerOperationsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ControllerOperationsE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(ControllerOperationsE2ETests DrovexSimCtl)

# The pinned-cache and SSD-cache operations of a controller over the
# controller simulator.
orvik_e2e_test(ControllerCacheSecurityE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerCacheSecurityE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ControllerCacheSecurityE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(ControllerCacheSecurityE2ETests DrovexSimCtl)
