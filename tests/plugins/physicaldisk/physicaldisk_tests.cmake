# The physical-drive and physical-disks list plugins: the REST table, the
# drive vocabularies, the support information, the drive location and
# enclosure records, whole drive documents against their expected files, and
# the handlers in-process.
orvik_test(PhysicalDiskPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DedicatedSpareTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiskListsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveCopybackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveEraseTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveForwardingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveLocateRemovalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveLocationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveOperationsListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveOperationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveProgressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveStateChangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveSupportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveValuesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveVocabularyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExposedDriveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NeighbourStandIns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RouteTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SparesTest.cpp
  LIBS Hubrex)
target_include_directories(PhysicalDiskPluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
orvik_test_paths(PhysicalDiskPluginTests ORVIK_DRIVE_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/../fixtures/physicaldisk)
