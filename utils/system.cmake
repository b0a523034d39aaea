# The Linux system layer: system facts, addresses, system log, service
# control, logons (PAM) and LDAP, disks, sockets, library loading.
target_sources(Utility PRIVATE
  CacheHelper.cpp
  DiskProperty.cpp
  DiskPropertyLayout.cpp
  LdapDn.cpp
  LdapLogon.cpp
  LdapServer.cpp
  LibraryHandler.cpp
  LogonPam.cpp
  ServerIdentity.cpp
  Socket.cpp
  SystemCommandRunner.cpp
  SystemEventLog.cpp
  SystemFacts.cpp
  SystemHostResolver.cpp
  SystemLinux.cpp
  SystemLinuxLogon.cpp
  SystemLinuxService.cpp
  SystemNetwork.cpp
  SystemServiceRunner.cpp
  SystemServiceUnit.cpp
)
target_link_libraries(Utility PRIVATE pam ldap lber)
if(ORVIK_SANITIZE)
  # PAM modules call crypt() from libcrypt, which PAM loads with them. The
  # sanitizer's crypt interceptor finds the real function only at start-up,
  # so libcrypt must already be loaded with the program.
  target_link_libraries(Utility PRIVATE -Wl,--push-state,--no-as-needed crypt -Wl,--pop-state)
endif()
