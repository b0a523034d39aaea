# The managed-server and users resources of the Gateway library end to end,
# with the discovery library answering GET "/servers" (servers can be added
# only when discovery lists them), in a private network namespace.
orvik_e2e_test(GatewayE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/GatewayE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(GatewayE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(GatewayE2ETests Pelorin Gateway)
