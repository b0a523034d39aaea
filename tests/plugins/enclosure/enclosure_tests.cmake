# The enclosure plugin: decoding of the enclosure records and the enclosures a list shows.
orvik_test(EnclosurePluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureInventoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureListEntriesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureLocationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureSensorsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListedEnclosuresTest.cpp
  LIBS Hubrex)
target_include_directories(EnclosurePluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
