# End-to-end tests of the Brimlok family plugin's controller document over
# the controller simulator.
orvik_e2e_test(ControllerBKE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerBKE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)

# The Brimlok controller settings and the flash-cache variant over the
# simulator; the test plugin makes the clock's in-process requests and stands
# in for the logical-drive and flash-utilization resources.
orvik_plugin_library(BKSettingsProbe NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/bksettings/BKSettingsProbe.cpp)
set_target_properties(BKSettingsProbe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
orvik_e2e_test(BKSettingsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/BKSettingsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(BKSettingsE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_BK_SETTINGS_PROBE $<TARGET_FILE:BKSettingsProbe>
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(BKSettingsE2ETests BKSettingsProbe DrovexSimCtl)

# The Brimlok configuration service over the simulator's controllers of every
# drive-mixing case.
orvik_e2e_test(BKConfigurationServiceE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/BKConfigurationServiceE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(BKConfigurationServiceE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
