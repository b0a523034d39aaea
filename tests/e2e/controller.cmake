# End-to-end tests of the controller resources: the real program behind nginx
# with the repository over the controller simulator.
orvik_e2e_test(ControllerE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
# The controller alarm and the energy pack with its learn cycles.
orvik_e2e_test(AlarmEnergyPackE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/AlarmEnergyPackE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(AlarmEnergyPackE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
# The server's own resources: discovery, cluster, operations.
orvik_e2e_test(ServerE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ServerE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
# The documents of a controller with 240 drives, whole, against their expected
# files.
orvik_e2e_test(LargeControllerE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/LargeControllerE2ETest.cpp SIMULATOR)
orvik_test_paths(LargeControllerE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
