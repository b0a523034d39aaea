# The Brimlok family plugin: document sections from hand-built records,
# the whole document, the tables of kinds, texts and units, and the
# settings: properties change, SSD-cache list, firmware image scan, flash
# lock and flash-cache utilization.
orvik_test(ControllerPluginBKTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CommandTableAccessTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigDriveGroupsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigJson.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigServiceCommandAccessTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigSpanRulesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigurationServiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllerDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiagnosticDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeBKAccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareImageScanTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PropertiesChangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PZKCacheUtilizationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionFixturesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SSCDLdListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TablesTest.cpp
  LIBS Hubrex)
target_include_directories(ControllerPluginBKTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
orvik_test_paths(ControllerPluginBKTests BK_FIXTURE_DIR ${CMAKE_SOURCE_DIR}/tests/plugins/fixtures)

# The firmware flash handler in process over a command table of its own.
orvik_test(BKFirmwareFlashTests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FirmwareFlashTest.cpp LIBS Hubrex)

# The flash-cache variant's documents over a command table of their own.
orvik_test(PZKDocumentTests SOURCES ${CMAKE_CURRENT_LIST_DIR}/PZKDocumentTest.cpp LIBS Hubrex)
