# The enclosure plugin: decoding of the enclosure records.
orvik_test(EnclosurePluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureInventoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureListEntriesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureLocationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnclosureSensorsTest.cpp
  LIBS Hubrex)
target_include_directories(EnclosurePluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
