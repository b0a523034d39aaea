# End-to-end test of the Repository plugin's own resources.
orvik_test(RepositoryE2ETests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RepositoryE2ETest.cpp
  LIBS OrvikE2ESupport
  LABELS e2e)
target_compile_definitions(RepositoryE2ETests PRIVATE
  ORVIK_E2E_REPOSITORY_PLUGIN="$<TARGET_FILE:Repository>"
  ORVIK_E2E_EDITION_MAIN="$<TARGET_FILE:DrovexSimEditionBk>"
  ORVIK_E2E_EDITION_ZQ="$<TARGET_FILE:DrovexSimEditionZq>"
  ORVIK_E2E_EDITION_GX3="$<TARGET_FILE:DrovexSimEditionGx3>"
  ORVIK_E2E_EDITION_GX2="$<TARGET_FILE:DrovexSimEditionGx2>"
  ORVIK_E2E_SIMULATOR_LIBRARY="$<TARGET_FILE:DrovexSim>")
add_dependencies(RepositoryE2ETests Repository ${ORVIK_SIM_EDITIONS})
