# The GX3 family plugin: the controller document from hand-built records and
# the tables of its interface texts.
orvik_test(ControllerPluginGXTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GX3Controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3CountsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3DocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3DiagnosticTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3FirmwareTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3SettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3TextsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GX3FirmwareFlashTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GXConfigurationOptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GXConfigurationServiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../bk/DocumentFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../bk/FakeBKAccess.cpp
  LIBS Hubrex)
target_include_directories(ControllerPluginGXTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../bk)
orvik_test_paths(ControllerPluginGXTests BK_FIXTURE_DIR ${CMAKE_SOURCE_DIR}/tests/plugins/fixtures)
