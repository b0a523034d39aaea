# End-to-end tests of the drive document, the controller's drive list and
# the physical-disks lists: the real program behind nginx over a simulated
# controller with a varied drive set (fixtures/drives-hardware.json).
orvik_e2e_test(DriveE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveE2ETests DrovexSimCtl)
# The drive operations a drive's health issues recommend, each as its own
# GET answers it, over a health-spec file that recommends them.
orvik_e2e_test(RecommendedDriveOperationsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecommendedDriveOperationsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(RecommendedDriveOperationsE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
