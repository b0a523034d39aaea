# GET "/servers" end to end: the real program with the discovery library
# behind nginx, discovery held to the loopback interface, in a private
# network namespace so that no other agent holds the SLP port.
orvik_e2e_test(DiscoveryE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiscoveryE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(DiscoveryE2ETests ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>)
add_dependencies(DiscoveryE2ETests Pelorin)

# A host that starts with the loopback interface alone, in the test's private
# network: GET "/servers" and the clock check, before and after an interface
# with an address appears.
orvik_e2e_test(HostAddressE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostAddressE2ETest.cpp SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(HostAddressE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(HostAddressE2ETests Pelorin Monitor)
