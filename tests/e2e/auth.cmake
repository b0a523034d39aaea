# End-to-end tests of logins, sessions, logout and batch: the real program
# behind nginx, throw-away local accounts (root only) and a slapd on loopback.
foreach(probe AccessProbePlugin RemoteAgentProbe)
  orvik_plugin_library(${probe} NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/authprobe/${probe}.cpp)
  set_target_properties(${probe} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
endforeach()

orvik_e2e_test(AuthE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AuthE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/SlapdServer.cpp
  LOCAL_ACCOUNTS)
orvik_test_paths(AuthE2ETests
  ORVIK_E2E_ACCESS_PROBE $<TARGET_FILE:AccessProbePlugin>
  ORVIK_E2E_REMOTE_AGENT_PROBE $<TARGET_FILE:RemoteAgentProbe>)
add_dependencies(AuthE2ETests AccessProbePlugin RemoteAgentProbe)

# The authorization matrix: every registered REST API without a session and
# with a read-only one; ListRoutes (tools/routes) lists the APIs with the
# access their route rows declare.
orvik_e2e_test(AuthorizationMatrixE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/AuthorizationMatrixE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(AuthorizationMatrixE2ETests
  ORVIK_E2E_ACCESS_PROBE $<TARGET_FILE:AccessProbePlugin>
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(AuthorizationMatrixE2ETests AccessProbePlugin ListRoutes Monitor Gateway)

# Strangers without a session keep wrong logins waiting and FastCGI peers
# sending slowly: a logged-in administrator and a right login are served.
orvik_e2e_test(LoginAttackE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoginAttackE2ETest.cpp LOCAL_ACCOUNTS
  LIBS HttpFastCGIClient)

# What each session gets from every read, against the expected answers:
# without a session, read-only and full access.
orvik_e2e_test(AccessAnswersE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/AccessAnswersE2ETest.cpp
  LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(AccessAnswersE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(AccessAnswersE2ETests ListRoutes Monitor Gateway)
