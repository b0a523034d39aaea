# The alarm and energy pack plugins: record decoders, the energy pack
# document from hand-built records, the LEARN request bodies and the alarm
# descriptor.
orvik_test(AlarmEnergyPackPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlarmDescriptorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnergyPackDecodersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnergyPackDocumentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnergyPackHandlerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnergyPackTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LearnRequestTest.cpp
  LIBS Hubrex)
target_include_directories(AlarmEnergyPackPluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
