# The checks of a virtual-drive creation request before the controller is asked.
orvik_test(VirtualDrivesCreatePluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CreationRequestChecksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceCreationTest.cpp
  LIBS Hubrex)
# The creations run in process over the array-scan command table.
target_sources(VirtualDrivesCreatePluginTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ArrayScanFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ConfigBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ScanCommandTable.cpp)
target_include_directories(VirtualDrivesCreatePluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
orvik_test_paths(VirtualDrivesCreatePluginTests ORVIK_ARRAYHELPER_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/../fixtures/arrayhelper)
