# The virtual-drive creation in process: the checks of a request, the
# records of new drive groups, the block and stripe arithmetic.
orvik_test(VirtualDrivesCreatePluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CreationRequestChecksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NewDriveGroupsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveArithmeticTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SsdCacheCreationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceCreationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ArrayScanFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ConfigBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ScanCommandTable.cpp
  LIBS Hubrex)
# The creations run in process over the drive-group tests' command table.
target_include_directories(VirtualDrivesCreatePluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
orvik_test_paths(VirtualDrivesCreatePluginTests ORVIK_ARRAYHELPER_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/../fixtures/arrayhelper)

# The simple request over stand-in steps for the configuration service and
# the advanced creation, and the creation route's checks before it.
orvik_test(VirtualDrivesSimpleRequestTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SimpleCreationRequestTest.cpp
  LIBS Hubrex)
