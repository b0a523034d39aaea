# End-to-end tests of the array scan (the array-helper document and its
# cache) behind nginx, over the controller simulator.
orvik_e2e_test(ArrayHelperE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ArrayHelperE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(ArrayHelperE2ETests DrovexSimCtl)
# The health status resource behind nginx, over the controller simulator.
orvik_e2e_test(HealthE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/HealthE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(HealthE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(HealthE2ETests DrovexSimCtl)
# The drive-group list, one drive group, its configuration service and the
# free spaces behind nginx, over the controller simulator.
orvik_e2e_test(DriveGroupE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveGroupE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveGroupE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveGroupE2ETests DrovexSimCtl)
# The member lists of a drive group (drives, virtual drives, dedicated
# spares) behind nginx, over the controller simulator.
orvik_e2e_test(DriveGroupMemberListsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveGroupMemberListsE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(DriveGroupMemberListsE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(DriveGroupMemberListsE2ETests DrovexSimCtl)
# The foreign configurations of a controller (scan, import, clear) behind
# nginx, over the controller simulator.
orvik_e2e_test(ForeignConfigE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ForeignConfigE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(ForeignConfigE2ETests DrovexSimCtl)
