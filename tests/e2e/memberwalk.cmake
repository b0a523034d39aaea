# The member walk: docs/API.md's example bodies with each member mutated,
# against the simulator's trace.
orvik_e2e_test(MemberWalkE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MemberWalkE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/SmtpTestServer.cpp
  LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikPrivateNetwork OrvikE2ECimHost)
orvik_test_paths(MemberWalkE2ETests
  ORVIK_E2E_API_GUIDE ${CMAKE_SOURCE_DIR}/docs/API.md
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_SMTP_TEST_SERVER ${CMAKE_SOURCE_DIR}/tests/plugins/eventmonitoring/smtp/smtp_test_server.py)
add_dependencies(MemberWalkE2ETests ListRoutes Monitor Gateway Pelorin)
# The program's own entry checks that every write route is walked; the walk
# itself runs in one entry per route family (FAMILIES in the test), side by
# side under ctest -j, each over a server and simulator of its own. The
# entry "subjects" walks the routes the walk gives a subject of its own (an
# upload, an SMTP server, this server found by discovery in a private
# network, free space beside a lone virtual drive); the entry "cimhost" the
# load of a VMware host's agent, over the CIM server fixture in the private
# network (support/E2ECimHost.h). The
# longest entries (a server start for each variant that changed something):
# ctest starts them first.
set_tests_properties(MemberWalkE2ETests PROPERTIES ENVIRONMENT ORVIK_MEMBER_WALK_FAMILY=none)
foreach(family drives virtualdrives drivegroups controllers server subjects cimhost)
  add_test(NAME MemberWalkE2ETests.${family}
    COMMAND MemberWalkE2ETests --gtest_filter=MemberWalk.EveryMutatedMemberIsRefusedOrIsTheRequestItsTableNames)
  set_tests_properties(MemberWalkE2ETests.${family} PROPERTIES
    ENVIRONMENT ORVIK_MEMBER_WALK_FAMILY=${family} LABELS e2e TIMEOUT 900 COST 100)
endforeach()
