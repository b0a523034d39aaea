#pragma once

// The one door from the server to the operating system: host name and
// addresses, the physical address that identifies this server, facts of the
// machine, the install home, the system log, service control, logons and
// library loading.
//
//     std::string name;
//     if (utils::System::get_instance()->getHostName(name) == 1) { ... }
//
// Queries answer with result codes, never with exceptions.

#include "utility_export.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace utils {

// A resolved host: the opaque entry of System::getHostByName. It belongs to
// the calling thread and stays valid until that thread's next resolution.
struct UTILITY_EXPORT HostEntry {
    std::string name;
    int family = AF_UNSPEC;                  // family of the first address
    std::vector<sockaddr_storage> addresses; // in resolver order, IPv4 first
};

class UTILITY_EXPORT System {
public:
    enum AccessLevel_ { UnKnown = 0, READACCESS = 1, FULLACCESS = 2, InternalUser = 3 };

    // Most addresses getServerIPSet stores of each family.
    static constexpr std::size_t MAX_SERVER_ADDRESSES = 8;

    static System* get_instance();

    virtual ~System() = default;

    // Logons (their results: true and an access level, or false with an
    // error code and text). The LDAP logon writes as the user identifier the
    // canonical DN of the entry it proved (utils/LdapLogon.h); the others
    // leave it as it was.
    virtual bool authenticate(const std::string& user, const std::string& password,
                              const std::string& ldapServer, const std::string& directoryName,
                              unsigned long port, unsigned int protocolVersion, int binding,
                              std::string& userId, AccessLevel_& level, int& errorCode,
                              std::string& errorText) = 0;
    virtual bool authenticate(const std::string& user, const std::string& password, const std::string& domain,
                              std::string& userId, AccessLevel_& level, int& errorCode,
                              std::string& errorText) = 0;
    virtual bool authenticate(const std::string& user, const std::string& password, std::string& userId,
                              AccessLevel_& level, int& errorCode, std::string& errorText) = 0;

    // Addresses of this host (physical interfaces first, loopback skipped).
    virtual int getServerIp(std::string& ip) = 0;
    virtual int getServerIPSet(std::vector<std::string>& ipv4, std::vector<std::string>& ipv6, int& ipv4Count,
                               int& ipv6Count) = 0;

    // Facts of the machine: 1 (and the text) on success, 0 otherwise.
    virtual int getOsName(std::string& name) = 0;
    virtual int getOsFullName(std::string& name) = 0;
    virtual int getOSCodeName(std::string& name) = 0;
    virtual int getLocaleName(std::string& name) = 0;
    virtual int getOsArch(std::string& arch) = 0;
    virtual int getHostName(std::string& name) = 0;
    virtual std::uint64_t getTotalPhysicalMemoryInMB() = 0;
    virtual std::uint32_t getCpuCoresCount() = 0;

    // Service control: install, remove, run in the foreground until stopped.
    // Install and remove give true when done; otherwise failure says which
    // step failed and why.
    virtual bool executeService(const std::string& binaryPath, std::string& failure) = 0;
    virtual bool uninstallService(std::string& failure) = 0;
    // True when the service manager runs, asked without changing anything;
    // otherwise failure says why.
    virtual bool serviceManagerRuns(std::string& failure) = 0;
    virtual void runService() = 0;

    // The install home and paths on it: 0 on success, 1 when unknown.
    virtual int getOrvikHomePath(std::string& path) = 0;
    virtual int getOrvikWebServerHomePath(std::string& path) = 0;
    virtual int getOrvikConfigurationPath(std::string& path) = 0;

    // Run-time libraries.
    virtual void* getLibraryHandler(const std::string& path) = 0;
    virtual int unLoadLibrary(void* handle) = 0;
    virtual void* getLibraryProcessAddress(void* handle, const char* name) = 0;

    // One entry in the system log; severity 0 information, 1 warning,
    // 2 to 4 error, others warning.
    virtual bool doSystemLog(std::string message, int eventId, int severity, int localeMask) = 0;

    // Name resolution: null when the text is neither a known name nor an address.
    virtual const HostEntry* getHostByName(const std::string& host) = 0;
    virtual void getFSPathSeparator(std::string& separator) = 0;
    // Dotted text of the first address of an IPv4 entry, else empty.
    virtual std::string getIPAddrs(const HostEntry* entry) = 0;
    // The server identifier "XX:XX:XX:XX:XX:XX", or "0".
    virtual std::string getMACAddress() = 0;
    virtual std::list<std::string> filterPrivateIPs(const std::vector<std::string>& ipv4) = 0;
    virtual bool iSUserNameCaseSensitive() = 0;
};

} // namespace utils
