# The managed-server and users resources of the Gateway library end to end,
# with the discovery library answering GET "/servers" (servers can be added
# only when discovery lists them), in a private network namespace.
orvik_e2e_test(GatewayE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/GatewayE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(GatewayE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(GatewayE2ETests Pelorin Gateway)

# Request routing and forwarding in a gateway installation: a remote
# instance (a Python HTTP stand-in) announced by the SLP peer, a hostile
# announcer with a hostile instance of its own and a VMware host on a second
# peer, a slapd for LDAP logins, the real program and nginx in a private
# network namespace.
orvik_e2e_test(GatewayRoutingE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GatewayRemotes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GatewayAnswerBoundsE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GatewayRemoteSessionsE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GatewayRoutingE2ETest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GatewayListOwnersE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/SlapdServer.cpp
  LOCAL_ACCOUNTS SIMULATOR LIBS OrvikSlpTestSupport DiscoveryCore)
orvik_test_paths(GatewayRoutingE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>
  ORVIK_E2E_REMOTE_INSTANCE ${CMAKE_CURRENT_LIST_DIR}/gatewayremote/remote_instance.py)
add_dependencies(GatewayRoutingE2ETests Pelorin Gateway)
