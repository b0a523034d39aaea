# End-to-end tests of the GX3 family plugin over the controller simulator;
# the test plugin forwards the diagnostic document with a partly filled
# response.
orvik_plugin_library(GX3DiagForwardProbe NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/gx3diag/GX3DiagForwardProbe.cpp)
set_target_properties(GX3DiagForwardProbe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
orvik_e2e_test(ControllerGX3E2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerGX3E2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ControllerGX3E2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_GX3_DIAG_PROBE $<TARGET_FILE:GX3DiagForwardProbe>)
add_dependencies(ControllerGX3E2ETests GX3DiagForwardProbe)
