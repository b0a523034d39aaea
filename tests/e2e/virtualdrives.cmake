# End-to-end tests of the virtual-drive list and one virtual drive behind
# nginx, over the controller simulator.
orvik_e2e_test(VirtualDriveE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(VirtualDriveE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)

# Changing virtual drives end to end: the property change, the older
# logical-drive resource (detail, flash-cache settings, deletion) and the
# lists, each change seen in a later read.
orvik_e2e_test(VirtualDriveChangesE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveChangesE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(VirtualDriveChangesE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(VirtualDriveChangesE2ETests DrovexSimCtl)

# The operations of one virtual drive, each action seen in a later read.
orvik_e2e_test(VirtualDriveOperationsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveOperationsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(VirtualDriveOperationsE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(VirtualDriveOperationsE2ETests DrovexSimCtl)
