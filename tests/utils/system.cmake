# Linux system layer tests, with small libraries to load and the PAM
# service files of packaging/.
foreach(fixture HelperTableLibrary ThrowingHelperLibrary PlainLibrary)
  add_library(System${fixture} MODULE ${CMAKE_CURRENT_LIST_DIR}/system/fixtures/${fixture}.cpp)
endforeach()

orvik_test(UtilitySystemTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/system/DiskPropertyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/LdapLogonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/LdapSlapdTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/LibraryHandlerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/LogonPamTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/SlapdServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/ServerIdentityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/SocketTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/SystemEventLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/SystemFactsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/SystemNetworkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/SystemServiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system/TestCommands.cpp
  LIBS Utility)
add_dependencies(UtilitySystemTests SystemHelperTableLibrary SystemThrowingHelperLibrary SystemPlainLibrary
  OrvikLogonCheck)
orvik_test_paths(UtilitySystemTests
  ORVIK_TEST_HELPER_LIBRARY $<TARGET_FILE:SystemHelperTableLibrary>
  ORVIK_TEST_THROWING_LIBRARY $<TARGET_FILE:SystemThrowingHelperLibrary>
  ORVIK_TEST_PLAIN_LIBRARY $<TARGET_FILE:SystemPlainLibrary>
  ORVIK_PAM_SERVICE_FOLDER ${CMAKE_SOURCE_DIR}/packaging/pam.d)
target_link_libraries(UtilitySystemTests PRIVATE ldap lber)
