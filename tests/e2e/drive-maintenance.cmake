# End-to-end tests of the drive maintenance operations (locate, removal,
# spares, erase, initialization, the operations list) and the spares
# resources: the real program behind nginx over a simulated controller
# (fixtures/drive-maintenance-hardware.json), the commands checked in the
# simulator's trace.
orvik_e2e_test(DriveMaintenanceE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveMaintenanceE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveMaintenanceE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveMaintenanceE2ETests DrovexSimCtl)
