# End-to-end tests of the virtual-drive list and one virtual drive behind
# nginx, over the controller simulator.
orvik_e2e_test(VirtualDriveE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(VirtualDriveE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
