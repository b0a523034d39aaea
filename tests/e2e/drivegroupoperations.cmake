# The drive-group operations (descriptors, their list and the actions behind
# them) behind nginx, over the controller simulator.
orvik_e2e_test(DriveGroupOperationsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveGroupOperationsE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveGroupOperationsE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveGroupOperationsE2ETests DrovexSimCtl)
