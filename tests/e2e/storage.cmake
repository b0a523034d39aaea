# End-to-end tests of the controller's storage resources: the configuration
# clear, the operating-system volume guard and the report files behind nginx.
orvik_e2e_test(ControllerStorageE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerStorageE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ControllerStorageE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
