# End-to-end tests of firmware uploads through nginx, the FW-FLASH descriptor
# and the flash of an uploaded image over the controller simulator.
orvik_e2e_test(FirmwareE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FirmwareE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(FirmwareE2ETests ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>
  ORVIK_E2E_API_GUIDE ${CMAKE_SOURCE_DIR}/docs/API.md)
add_dependencies(FirmwareE2ETests DrovexSimCtl)
