/*
 * Declares the Linux form of the System interface and the bundle of parts it runs on. A
 * LinuxSystem takes the bundle at construction and keeps it in m_parts; the address, system log,
 * service and PAM methods reach the machine through it, while the fact getters call the system
 * directly. Results come back through reference parameters, and the return value says whether they
 * were filled.
 */
#pragma once

// utils::System on Linux. Each operating-system seam (interface list, system
// log, command runner, unit folder, PAM configuration) is a part that tests
// replace; get_instance uses the real ones.

#include "utils/System.h"

#include <memory>
#include <string>

namespace utils {

// Forward declarations are enough because the parts are held by shared_ptr; code that builds a
// part must include its own header.
class CommandRunner;
class NetworkInterfaceSource;
class SystemLogSink;

// Copying the struct shares the parts instead of cloning them, so a test can keep a pointer to its
// fake and inspect it afterwards. The interfaces and logSink pointers may be null, and the methods
// using them then report failure. The runner must be set before any service install, removal or
// manager check, as those dereference it.
struct UTILITY_EXPORT LinuxSystemParts {
    std::shared_ptr<NetworkInterfaceSource> interfaces;
    std::shared_ptr<SystemLogSink> logSink;
    std::shared_ptr<CommandRunner> runner;
    // systemd unit folder and systemctl program: ORVIK_SYSTEMD_UNIT_DIR and
    // ORVIK_SYSTEMCTL when set, else the system's.
    std::string unitFolder;
    std::string systemctl;
    // PAM service files; empty for /etc/pam.d.
    std::string pamConfigFolder;

    // The real parts of this machine.
    static LinuxSystemParts defaults();
};

class UTILITY_EXPORT LinuxSystem : public System {
public:
    // The unit's name for install and removal and the runner's name at run time, so all of them
    // refer to the same service.
    static const char* const SERVICE_NAME;       // "OrvikService"
    // The PAM service for host accounts. Domain logons use the separate name below, so an
    // administrator can give each its own module stack.
    static const char* const HOST_PAM_SERVICE;   // "orvik"
    static const char* const DOMAIN_PAM_SERVICE; // "orvik-domain"

    // The default argument is evaluated at each construction without parts, so the environment is
    // read anew each time.
    explicit LinuxSystem(LinuxSystemParts parts = LinuxSystemParts::defaults());
    ~LinuxSystem() override;

    // Directory logon through LDAP, the one form here that passes userId on to be filled.
    bool authenticate(const std::string& user, const std::string& password, const std::string& ldapServer,
                      const std::string& directoryName, unsigned long port, unsigned int protocolVersion,
                      int binding, std::string& userId, AccessLevel_& level, int& errorCode,
                      std::string& errorText) override;
    // Domain logon through PAM; an empty domain leaves the user name as typed.
    bool authenticate(const std::string& user, const std::string& password, const std::string& domain,
                      std::string& userId, AccessLevel_& level, int& errorCode,
                      std::string& errorText) override;
    // Host logon through PAM for accounts of this machine.
    bool authenticate(const std::string& user, const std::string& password, std::string& userId,
                      AccessLevel_& level, int& errorCode, std::string& errorText) override;

    int getServerIp(std::string& ip) override;
    int getServerIPSet(std::vector<std::string>& ipv4, std::vector<std::string>& ipv6, int& ipv4Count,
                       int& ipv6Count) override;

    // These getters return 1 when the string was filled and 0 when it was not.
    int getOsName(std::string& name) override;
    int getOsFullName(std::string& name) override;
    int getOSCodeName(std::string& name) override;
    int getLocaleName(std::string& name) override;
    int getOsArch(std::string& arch) override;
    int getHostName(std::string& name) override;
    std::uint64_t getTotalPhysicalMemoryInMB() override;
    std::uint32_t getCpuCoresCount() override;

    // The path argument is ignored: the program now running is what gets installed. The failure
    // text is written only when false is returned.
    bool executeService(const std::string& binaryPath, std::string& failure) override;
    bool uninstallService(std::string& failure) override;
    bool serviceManagerRuns(std::string& failure) override;
    // Does not return until the service is stopped, so it belongs on the thread that is meant to
    // wait.
    void runService() override;

    int getOrvikHomePath(std::string& path) override;
    int getOrvikWebServerHomePath(std::string& path) override;
    int getOrvikConfigurationPath(std::string& path) override;

    void* getLibraryHandler(const std::string& path) override;
    int unLoadLibrary(void* handle) override;
    void* getLibraryProcessAddress(void* handle, const char* name) override;

    bool doSystemLog(std::string message, int eventId, int severity, int localeMask) override;

    const HostEntry* getHostByName(const std::string& host) override;
    void getFSPathSeparator(std::string& separator) override;
    std::string getIPAddrs(const HostEntry* entry) override;
    std::string getMACAddress() override;
    std::list<std::string> filterPrivateIPs(const std::vector<std::string>& ipv4) override;
    bool iSUserNameCaseSensitive() override;

private:
    // PAM logon plus the administrator test, shared by host and domain forms.
    bool pamLogon(const std::string& service, const std::string& account, AccessLevel_& level, int& errorCode,
                  std::string& errorText, const std::string& password);

    // Set at construction and not replaced by any method defined in this class's sources.
    LinuxSystemParts m_parts;
};

} // namespace utils
