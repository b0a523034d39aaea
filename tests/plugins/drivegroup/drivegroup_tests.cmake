# The array scan: the configuration view, the extent arithmetic, the RAID
# utility, the array-helper document and the scan resource with its cache;
# the drive-group resources over it.
orvik_test(DriveGroupPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ArrayExtentsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArrayScanFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArrayScanTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigDataViewTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllerConfigLockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCreationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveGroupNumberingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveGroupPropertiesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveGroupResourcesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveGroupSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FreeHolesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListEntryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListedHealthStatesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveMembersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemberDocumentsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScanCommandTable.cpp
  LIBS Hubrex)
target_include_directories(DriveGroupPluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
orvik_test_paths(DriveGroupPluginTests ORVIK_ARRAYHELPER_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/../fixtures/arrayhelper
  ORVIK_HEALTH_TEXTS ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US)
