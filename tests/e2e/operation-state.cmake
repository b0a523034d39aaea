# Documents read right after each drive and virtual-drive operation show the
# state it left, over the controller simulator.
orvik_e2e_test(OperationStateE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OperationStateE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(OperationStateE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(OperationStateE2ETests DrovexSimCtl)
