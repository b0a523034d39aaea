# The PHY and connector plugin and the physical-devices plugin: record
# decoding, texts, the device summary and the handlers in-process.
orvik_test(PhyPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/phy/DeviceSummaryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phy/PhyCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phy/PhyFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phy/PhyHandlersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phy/PhyRecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phy/PhyTextsTest.cpp
  LIBS Hubrex)
target_include_directories(PhyPluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/phy)
