# The GX2 and ZQ family plugins: the documents from hand-built records, the
# storage summaries and texts, and the handlers through the plugin manager.
orvik_test(ControllerPluginGX2ZQTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GX2ConfigurationServiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GXLineDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GXLineSummaryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZQHandlersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../gx3/GX3Controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../bk/DocumentFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../bk/FakeBKAccess.cpp
  LIBS Hubrex)
target_include_directories(ControllerPluginGX2ZQTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../bk ${CMAKE_CURRENT_LIST_DIR}/../gx3)
orvik_test_paths(ControllerPluginGX2ZQTests BK_FIXTURE_DIR ${CMAKE_SOURCE_DIR}/tests/plugins/fixtures)
