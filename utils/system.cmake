# The Linux system layer: system facts, addresses, system log, service
# control, logons (PAM) and LDAP, name folding, disks, sockets, library loading.
target_sources(Utility PRIVATE
  CacheHelper.cpp
  DiskProperty.cpp
  DiskPropertyLayout.cpp
  LdapDn.cpp
  LdapLogon.cpp
  LdapServer.cpp
  LibraryHandler.cpp
  LogonCheckProcess.cpp
  LogonDeadline.cpp
  LogonPam.cpp
  NameFold.cpp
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
  WriteAll.cpp
)
# Names fold as a directory compares them (ICU's normalizer).
find_package(ICU REQUIRED COMPONENTS uc)
target_link_libraries(Utility PRIVATE ldap lber ICU::uc)
