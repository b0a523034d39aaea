# The managed-server and users resources of the Gateway library end to end,
# with the discovery library answering GET "/servers" (servers can be added
# only when discovery lists them), in a private network namespace.
orvik_e2e_test(GatewayE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/GatewayE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork)
orvik_test_paths(GatewayE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(GatewayE2ETests Pelorin Gateway)

# A test program over GatewayRemotes: a remote instance (a Python HTTP
# stand-in) announced by the SLP peer, a hostile announcer with a hostile
# instance of its own and a VMware host on a second peer, a slapd for LDAP
# logins, the real program and nginx in a private network namespace.
function(gateway_remotes_test name)
  orvik_e2e_test(${name}
    SOURCES
      ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/GatewayRemotes.cpp
      ${ARGN}
      ${CMAKE_SOURCE_DIR}/tests/utils/system/SlapdServer.cpp
    LOCAL_ACCOUNTS SIMULATOR LIBS OrvikSlpTestSupport DiscoveryCore)
  orvik_test_paths(${name}
    ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
    ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>
    ORVIK_E2E_REMOTE_INSTANCE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gatewayremote/remote_instance.py)
  add_dependencies(${name} Pelorin Gateway)
endfunction()

# Request routing and forwarding in a gateway installation.
gateway_remotes_test(GatewayRoutingE2ETests
  ${CMAKE_CURRENT_LIST_DIR}/GatewayAnswerBoundsE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GatewayRemoteSessionsE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GatewayRoutingE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GatewayListOwnersE2ETest.cpp)

# What one session holds through hostile managed servers: eight more hostile
# hosts that trickle their answers, a read-only session's forwards to them, a
# read-only flood, the administrator's requests meanwhile, and a stop while
# forwards are held (the last test: it ends the server).
gateway_remotes_test(GatewaySharesE2ETests ${CMAKE_CURRENT_LIST_DIR}/GatewaySharesE2ETest.cpp)
