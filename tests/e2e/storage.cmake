# End-to-end tests of the controller's storage resources: the configuration
# clear, the operating-system volume guard and the report files behind nginx.
orvik_test(ControllerStorageE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ControllerStorageE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/auth/LocalAccount.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/TestCommands.cpp
  LIBS OrvikE2ESupport Json
  LABELS e2e)
target_include_directories(ControllerStorageE2ETests PRIVATE ${CMAKE_SOURCE_DIR}/tests/auth ${CMAKE_SOURCE_DIR}/tests/utils/system)
target_compile_definitions(ControllerStorageE2ETests PRIVATE
  ORVIK_E2E_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
  ORVIK_E2E_REPOSITORY_PLUGIN="$<TARGET_FILE:Repository>"
  ORVIK_E2E_EDITION_MAIN="$<TARGET_FILE:DrovexSimEditionBk>"
  ORVIK_E2E_EDITION_ZQ="$<TARGET_FILE:DrovexSimEditionZq>"
  ORVIK_E2E_EDITION_GX3="$<TARGET_FILE:DrovexSimEditionGx3>"
  ORVIK_E2E_EDITION_GX2="$<TARGET_FILE:DrovexSimEditionGx2>"
  ORVIK_E2E_SIMULATOR_LIBRARY="$<TARGET_FILE:DrovexSim>")
add_dependencies(ControllerStorageE2ETests Repository ${ORVIK_SIM_EDITIONS})
