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
