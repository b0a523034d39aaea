# The Brimlok family plugin: document sections from hand-built records,
# the whole document, and the tables of kinds, texts and units.
orvik_test(ControllerPluginBKTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CommandTableAccessTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllerDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiagnosticDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeBKAccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionFixturesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TablesTest.cpp
  LIBS Hubrex)
target_include_directories(ControllerPluginBKTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
orvik_test_paths(ControllerPluginBKTests BK_FIXTURE_DIR ${CMAKE_SOURCE_DIR}/tests/plugins/fixtures)
