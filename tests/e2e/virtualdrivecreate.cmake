# Virtual-drive creation behind nginx over the controller simulator.
orvik_e2e_test(VirtualDrivesCreateE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesCreateE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesFreeSpaceE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesSimpleE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesReadsDuringChangesE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesSeveralGroupsE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesSsdCacheE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesReadBackE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(VirtualDrivesCreateE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(VirtualDrivesCreateE2ETests DrovexSimCtl)
