# Drive-group creation behind nginx over the controller simulator: every
# RAID level in both array forms, the later reads, refusals.
orvik_e2e_test(DriveGroupCreationE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCreationE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveGroupCreationE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveGroupCreationE2ETests DrovexSimCtl)
