# End-to-end tests of the drive operations (rebuild, patrol read, clear,
# security, state change, copyback): the real program behind nginx over a
# simulated controller (fixtures/drive-operations-hardware.json), the commands
# checked in the simulator's trace.
orvik_e2e_test(DriveOperationsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveOperationsE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveOperationsE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveOperationsE2ETests DrovexSimCtl)
