# The health status resource: its classification tables and roll-ups, the
# element URI check, the issue texts, and the resource in process over a
# command table of the tests' own, and the health a controller document states.
orvik_test(HealthPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DocumentHealthTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HealthCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HealthFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HealthHandlerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HealthRulesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HealthSpecTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HealthUriTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ConfigBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../energypack/EnergyPackTestSupport.cpp
  LIBS Hubrex)
target_include_directories(HealthPluginTests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
