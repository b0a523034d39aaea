# The operator's API guide (docs/API.md): every state-changing API has an
# example and every example answers as shown, against the simulator.
orvik_e2e_test(ApiGuideE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApiGuideE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(ApiGuideE2ETests
  ORVIK_E2E_API_GUIDE ${CMAKE_SOURCE_DIR}/docs/API.md
  ORVIK_E2E_LIST_ROUTES $<TARGET_FILE:ListRoutes>
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(ApiGuideE2ETests ListRoutes Monitor Gateway)

# The guide's table of status codes, row by row, answered by the server.
orvik_e2e_test(StatusTableE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/StatusTableE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(StatusTableE2ETests
  ORVIK_E2E_API_GUIDE ${CMAKE_SOURCE_DIR}/docs/API.md
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(StatusTableE2ETests Monitor)

# The guide's lines of what each family adds, answer by answer.
orvik_e2e_test(FamilyAnswersE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FamilyAnswersE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(FamilyAnswersE2ETests
  ORVIK_E2E_API_GUIDE ${CMAKE_SOURCE_DIR}/docs/API.md
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(FamilyAnswersE2ETests Monitor)
