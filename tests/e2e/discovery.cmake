# GET "/servers" end to end: the real program with the discovery library
# behind nginx, discovery held to the loopback interface, in a private
# network namespace so that no other agent holds the SLP port.
orvik_e2e_test(DiscoveryE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiscoveryE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(DiscoveryE2ETests ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>)
add_dependencies(DiscoveryE2ETests Pelorin)
