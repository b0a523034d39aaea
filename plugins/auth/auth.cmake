# The authentication plugin (login, logout, login and session information),
# the local and remote authenticators and the session check of requests;
# part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AccessLevelText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AuthenticationLogin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AuthenticationLogout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AuthenticationPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AuthenticationPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Authenticator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscoveryAnswer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DomainAuthenticator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostAuthenticator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LDAPAuthenticator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoginInfoDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoginThrottle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoginTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteLoginInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteServerRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestAuthentication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VendorDomain.cpp
)
