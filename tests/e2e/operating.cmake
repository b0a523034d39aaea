# The operator's guide (docs/OPERATING.md) as written: an install to a prefix
# and its first start against the guide's healthy-start list, and the guide's
# slapd example.
orvik_e2e_test(OperatingGuideE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OperatingGuideE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/SlapdServer.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/TestCommands.cpp
  LIBS OrvikPrivateNetwork)
target_include_directories(OperatingGuideE2ETests PRIVATE ${CMAKE_SOURCE_DIR}/tests/utils/system)
orvik_test_paths(OperatingGuideE2ETests
  ORVIK_E2E_OPERATING_GUIDE ${CMAKE_SOURCE_DIR}/docs/OPERATING.md
  ORVIK_E2E_BUILD_FOLDER ${CMAKE_BINARY_DIR}
  ORVIK_E2E_CMAKE ${CMAKE_COMMAND})

# A healthy start, a directory login, and the service commands on a host
# without systemd log no error.
orvik_e2e_test(QuietLogE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/QuietLogE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/SlapdServer.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/TestCommands.cpp
  SIMULATOR)
target_include_directories(QuietLogE2ETests PRIVATE ${CMAKE_SOURCE_DIR}/tests/utils/system)
orvik_test_paths(QuietLogE2ETests
  ORVIK_E2E_MONITOR_LIBRARY $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(QuietLogE2ETests Monitor Gateway)
