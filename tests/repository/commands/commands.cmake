# The command table: every entry against the simulator, the list reads with
# a fake controller, the refreshes and the status texts.
if(TARGET DrovexSim)
  orvik_test(CommandTableTests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/../SimulatedRepository.cpp
      ${CMAKE_CURRENT_LIST_DIR}/CommandTableFixture.cpp
      ${CMAKE_CURRENT_LIST_DIR}/CommandTableFormsTest.cpp
    LIBS RepositoryCore DrovexSim Boost::filesystem)
  target_compile_definitions(CommandTableTests PRIVATE ORVIK_TEST_EDITION_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(CommandTableTests ${ORVIK_SIM_EDITIONS})
endif()
