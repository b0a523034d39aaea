# End-to-end tests of the GX3 family plugin over the controller simulator.
orvik_e2e_test(ControllerGX3E2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerGX3E2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
