# The physical-drive plugin: the drive vocabularies, the support information
# with the serial number and temperature, and its handlers in-process.
orvik_test(PhysicalDiskPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DriveCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveSupportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriveVocabularyTest.cpp
  LIBS Hubrex)
target_include_directories(PhysicalDiskPluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
