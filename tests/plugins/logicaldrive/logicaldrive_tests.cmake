# The virtual-drive plugins: their REST tables and the handler steps they
# share, run in-process against the fake command table.
orvik_test(LogicalDrivePluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../controller/ControllerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../controller/FakeCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandlerStepsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceReferenceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveRoutesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScheduleExclusionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveArithmeticTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VocabularyTest.cpp
  LIBS Hubrex)
target_sources(LogicalDrivePluginTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ArrayScanStandIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveChangeCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveCommandTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveUpdateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyLogicalDriveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveListsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupVirtualDrivesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveDocumentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveHandlersTest.cpp)
orvik_test_paths(LogicalDrivePluginTests ORVIK_VIRTUALDRIVE_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/../fixtures/virtualdrive)
