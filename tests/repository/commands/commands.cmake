# The command table: every entry against the simulator, the list reads with
# a fake controller, the refreshes and the status texts.
if(TARGET DrovexSim)
  orvik_test(CommandTableTests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/../SimulatedRepository.cpp
      ${CMAKE_CURRENT_LIST_DIR}/CommandTableFixture.cpp
      ${CMAKE_CURRENT_LIST_DIR}/CommandTableBehaviourTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/CommandTableFormsTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/EnclosureStatusEventsTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ListReadBoundsTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/RefreshTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ValidationMemoTest.cpp
    LIBS RepositoryCore DrovexSim Boost::filesystem)
  orvik_test_paths(CommandTableTests ORVIK_TEST_EDITION_DIR ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(CommandTableTests ${ORVIK_SIM_EDITIONS})
endif()

# The plugin library through the plugin manager: the table it publishes.
if(TARGET DrovexSim AND TARGET Repository)
  orvik_test(CommandTablePluginTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RepositoryPluginTableTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/RepositoryPluginStart.cpp
    LIBS Hubrex DrovexSim Boost::filesystem ${CMAKE_DL_LIBS})
  orvik_test_paths(CommandTablePluginTests
    ORVIK_TEST_EDITION_DIR ${CMAKE_BINARY_DIR}/bin
    ORVIK_TEST_REPOSITORY_PLUGIN $<TARGET_FILE:Repository>)
  add_dependencies(CommandTablePluginTests Repository ${ORVIK_SIM_EDITIONS})
endif()
