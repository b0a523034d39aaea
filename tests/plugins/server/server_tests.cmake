# The server's own resources: cluster and address texts, and the handlers
# through the plugin manager over the fake command table.
orvik_test(ServerPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../controller/ControllerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../controller/FakeCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../energypack/EnergyPackTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogLevelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerDetailDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerPluginTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerTextsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionsTest.cpp
  LIBS Hubrex)
# The server summary, its children answered by probes on their templates.
orvik_test(ServerSummaryTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../controller/ControllerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../controller/FakeCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ConfigBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../energypack/EnergyPackTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCountTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerSummaryTest.cpp
  LIBS Hubrex)
target_include_directories(ServerSummaryTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
# The children of the server resources whose plugins live elsewhere, for the
# end-to-end tests (library 310).
orvik_plugin_library(TestServerChildren NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerChildrenPlugin.cpp)
set_target_properties(TestServerChildren PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
