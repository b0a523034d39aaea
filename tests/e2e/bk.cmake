# End-to-end tests of the Brimlok family plugin's controller document over
# the controller simulator.
orvik_e2e_test(ControllerBKE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerBKE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
