# The controller operations (patrol read, consistency check, configuration,
# link and lane speed, progress) over the controller simulator.
orvik_e2e_test(ControllerOperationsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerOperationsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ControllerOperationsE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(ControllerOperationsE2ETests DrovexSimCtl)

# The pinned-cache, SSD-cache, drive-security, report, TTY-log, personality,
# behaviour and profile operations of a controller over the controller simulator.
orvik_e2e_test(ControllerCacheKeysModesE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerCacheKeysModesE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ControllerCacheKeysModesE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(ControllerCacheKeysModesE2ETests DrovexSimCtl)
