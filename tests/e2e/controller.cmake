# End-to-end tests of the controller resources: the real program behind nginx
# with the repository over the controller simulator.
orvik_e2e_test(ControllerE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
