# End-to-end tests of logins, sessions, logout and batch: the real program
# behind nginx, throw-away local accounts (root only) and a slapd on loopback.
orvik_plugin_library(AccessProbePlugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/authprobe/AccessProbePlugin.cpp)
set_target_properties(AccessProbePlugin PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)

orvik_test(AuthE2ETests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AuthE2ETest.cpp
    ${CMAKE_SOURCE_DIR}/tests/auth/LocalAccount.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/SlapdServer.cpp
    ${CMAKE_SOURCE_DIR}/tests/utils/system/TestCommands.cpp
  LIBS OrvikE2ESupport Json
  LABELS e2e)
target_include_directories(AuthE2ETests PRIVATE ${CMAKE_SOURCE_DIR}/tests/auth ${CMAKE_SOURCE_DIR}/tests/utils/system)
target_compile_definitions(AuthE2ETests PRIVATE ORVIK_E2E_ACCESS_PROBE="$<TARGET_FILE:AccessProbePlugin>")
add_dependencies(AuthE2ETests AccessProbePlugin)
