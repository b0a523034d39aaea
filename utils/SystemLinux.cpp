/*
 * Answers questions about a Linux host (names, memory, addresses, install paths) and gives access
 * to the system log and shared libraries. Many methods are thin: they make a system call or read a
 * file, pass the raw value to a helper in systemfacts, network or hostresolver, and hand back the
 * result. The interface source and the log sink come from the parts given at construction. Return
 * codes differ by group: the fact and address getters give 1 for success, while unLoadLibrary
 * gives 0.
 */
#include "utils/SystemLinux.h"

#include "utils/InstallHome.h"
#include "utils/LibraryHandler.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/SystemCommandRunner.h"
#include "utils/SystemEventLog.h"
#include "utils/SystemFacts.h"
#include "utils/SystemHostResolver.h"
#include "utils/SystemNetwork.h"
#include "utils/SystemServiceUnit.h"

#include <dlfcn.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace utils {

const char* const LinuxSystem::SERVICE_NAME = "OrvikService";
const char* const LinuxSystem::HOST_PAM_SERVICE = "orvik";
const char* const LinuxSystem::DOMAIN_PAM_SERVICE = "orvik-domain";

namespace {

// The variable's name and the fallback: both constants at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string environmentOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so exporting ORVIK_SYSTEMCTL="" still
    // yields the fallback.
    return (value != nullptr && *value != '\0') ? value : fallback;
}

} // namespace

// Picks the real parts from the environment. The variables are read only when this runs, so a
// later change does not reach a LinuxSystem that already exists. pamConfigFolder has no variable
// and stays empty.
LinuxSystemParts LinuxSystemParts::defaults()
{
    LinuxSystemParts parts;
    parts.interfaces = std::make_shared<IfaddrsInterfaceSource>();
    const std::string logFile = environmentOr("ORVIK_SYSTEM_LOG_FILE", "");
    // A named log file replaces syslog entirely; the two sinks are not used together.
    if (logFile.empty()) {
        parts.logSink = std::make_shared<SyslogSink>();
    } else {
        parts.logSink = std::make_shared<FileSystemLogSink>(logFile);
    }
    parts.runner = std::make_shared<SpawnCommandRunner>();
    parts.unitFolder = environmentOr("ORVIK_SYSTEMD_UNIT_DIR", ServiceUnit::DEFAULT_UNIT_FOLDER);
    parts.systemctl = environmentOr("ORVIK_SYSTEMCTL", ServiceUnit::DEFAULT_SYSTEMCTL);
    return parts;
}

System* System::get_instance()
{
    // Built on the first call, which C++ makes safe when several threads arrive at once. The
    // function owns the object, so callers must not delete the pointer.
    static LinuxSystem system;
    return &system;
}

LinuxSystem::LinuxSystem(LinuxSystemParts parts) : m_parts(std::move(parts)) {}

LinuxSystem::~LinuxSystem() = default;

// ---- facts of the machine ------------------------------------------------

int LinuxSystem::getHostName(std::string& name)
{
    LOG_FUNCTION_ENTRY();
    // The zeroed buffer and the size less one keep a final null byte in place, because gethostname
    // need not terminate a name it had to cut.
    char buffer[256] = {0};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        return 0;
    }
    name = buffer;
    return 1;
}

int LinuxSystem::getOsName(std::string& name)
{
    LOG_FUNCTION_ENTRY();
    std::string text;
    // The file in /etc wins; the one in /usr/lib is read only when the first cannot be. A file
    // that reads well but holds no name does not lead to the second.
    if (!systemfacts::readTextFile("/etc/os-release", text) &&
        !systemfacts::readTextFile("/usr/lib/os-release", text)) {
        return 0;
    }
    // The result goes to a local first, so the caller's string is unchanged on failure.
    const std::string found = systemfacts::osNameFromOsRelease(text);
    if (found.empty()) {
        return 0;
    }
    name = found;
    return 1;
}

int LinuxSystem::getOsFullName(std::string& name)
{
    LOG_FUNCTION_ENTRY();
    std::string osName;
    utsname host;
    // Both sources must answer, since half a name is not returned. uname is not called when the
    // distribution name is already missing.
    if (getOsName(osName) != 1 || ::uname(&host) != 0) {
        return 0;
    }
    const std::string version = systemfacts::kernelVersionText(host.release);
    if (version.empty()) {
        return 0;
    }
    // With the name "Debian" and the version text "6.1" the result is "Debian 6.1".
    name = osName + " " + version;
    return 1;
}

int LinuxSystem::getOSCodeName(std::string&)
{
    // No code name is offered on Linux: 0 tells the caller there is no answer, and the string is
    // left as it was.
    return 0;
}

int LinuxSystem::getLocaleName(std::string& name)
{
    LOG_FUNCTION_ENTRY();
    std::string locale;
    // This is the POSIX order of precedence for message locales, and the first non-empty value
    // wins. With LC_ALL="" and LANG="de_DE.UTF-8" the loop passes over LC_ALL and, if LC_MESSAGES
    // is unset, takes LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // When no variable is set this receives an empty text, so the helper decides the default and
    // the method still returns 1.
    name = systemfacts::localeNameFromPosix(locale);
    return 1;
}

int LinuxSystem::getOsArch(std::string& arch)
{
    LOG_FUNCTION_ENTRY();
    utsname host;
    if (::uname(&host) != 0) {
        return 0;
    }
    arch = systemfacts::architectureName(host.machine);
    return 1;
}

std::uint64_t LinuxSystem::getTotalPhysicalMemoryInMB()
{
    LOG_FUNCTION_ENTRY();
    struct sysinfo info;
    if (::sysinfo(&info) != 0) {
        return 0;
    }
    // The kernel counts totalram in units of mem_unit bytes, so the product is the size in bytes.
    // The cast comes first to keep the multiplication in 64 bits: 2097152 units of 4096 bytes are
    // 8589934592 bytes, which would overflow 32 bits.
    return systemfacts::bytesToRoundedGiB(static_cast<std::uint64_t>(info.totalram) * info.mem_unit);
}

std::uint32_t LinuxSystem::getCpuCoresCount()
{
    LOG_FUNCTION_ENTRY();
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which would become a huge unsigned count; 0 stands for unknown
    // instead. Only processors online at the moment are counted.
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

bool LinuxSystem::iSUserNameCaseSensitive()
{
    return true;
}

void LinuxSystem::getFSPathSeparator(std::string& separator)
{
    separator = "/";
}

// ---- install home ----------------------------------------------------------

int LinuxSystem::getOrvikHomePath(std::string& path)
{
    return InstallHome::getHomePath(path);
}

int LinuxSystem::getOrvikWebServerHomePath(std::string& path)
{
    getOrvikHomePath(path);
    // A home of "/opt/orvik" becomes "/opt/orvik/server/"; the trailing slash lets callers append
    // a file name directly.
    path += "/server/";
    formatted_log_t(DEBUG, "web server home path %1%") % path;
    return 0;
}

int LinuxSystem::getOrvikConfigurationPath(std::string& path)
{
    return InstallHome::getConfigurationPath(path);
}

// ---- addresses -------------------------------------------------------------

std::string LinuxSystem::getMACAddress()
{
    std::vector<NetworkInterface> list;
    // A missing source and an unreadable list give the same "0" that serverIdentifier uses for a
    // host without a usable address, so callers have one value to test.
    if (!m_parts.interfaces || !m_parts.interfaces->interfaces(list)) {
        return "0";
    }
    return network::serverIdentifier(list);
}

std::list<std::string> LinuxSystem::filterPrivateIPs(const std::vector<std::string>& ipv4)
{
    // The ranges are asked of Preferences on each call and not kept here. The result is copied
    // into a list because the System interface asks for one.
    const std::vector<std::string> kept =
        network::filterPrivateIPs(ipv4, utils::Preferences::get_instance()->getPrivateIPRangeDetails());
    return std::list<std::string>(kept.begin(), kept.end());
}

int LinuxSystem::getServerIp(std::string& ip)
{
    LOG_FUNCTION_ENTRY();
    std::vector<NetworkInterface> list;
    if (!m_parts.interfaces || !m_parts.interfaces->interfaces(list)) {
        return 0;
    }
    std::vector<std::string> ipv4, ipv6;
    network::hostAddresses(list, ipv4, ipv6);
    if (ipv4.empty()) {
        return 0;
    }
    ip = filterPrivateIPs({ipv4.front()}).front();
    return 1;
}

int LinuxSystem::getServerIPSet(std::vector<std::string>& ipv4, std::vector<std::string>& ipv6,
                                // The two address counts it writes, each beside its list.
                                // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                int& ipv4Count, int& ipv6Count)
{
    LOG_FUNCTION_ENTRY();
    std::vector<NetworkInterface> list;
    if (!m_parts.interfaces || !m_parts.interfaces->interfaces(list)) {
        return 0;
    }
    std::vector<std::string> allV4, allV6;
    network::hostAddresses(list, allV4, allV6);
    for (std::size_t i = 0; i < allV4.size(); ++i) {
        formatted_log_t(DEBUG, "Found IPv4");
    }
    ipv4.clear();
    // The limit applies after filtering, so removed addresses do not use up places. IPv6 addresses
    // below get the same limit but no private filter.
    for (const std::string& address : filterPrivateIPs(allV4)) {
        if (ipv4.size() < MAX_SERVER_ADDRESSES) {
            ipv4.push_back(address);
        }
    }
    ipv6.clear();
    for (const std::string& address : allV6) {
        std::printf("ipv6=%s\n", address.c_str());
        if (ipv6.size() < MAX_SERVER_ADDRESSES) {
            ipv6.push_back(address);
        }
    }
    // The counts are taken from the finished lists, so they never exceed MAX_SERVER_ADDRESSES.
    ipv4Count = static_cast<int>(ipv4.size());
    ipv6Count = static_cast<int>(ipv6.size());
    return 1;
}

const HostEntry* LinuxSystem::getHostByName(const std::string& host)
{
    LOG_FUNCTION_ENTRY();
    return hostresolver::resolve(host);
}

std::string LinuxSystem::getIPAddrs(const HostEntry* entry)
{
    LOG_FUNCTION_ENTRY();
    return hostresolver::firstIPv4Text(entry);
}

// ---- system log --------------------------------------------------------------

bool LinuxSystem::doSystemLog(std::string message, int eventId, int severity, int localeMask)
{
    LOG_FUNCTION_ENTRY();
    if (!m_parts.logSink) {
        return false;
    }
    // The event log object lives for this one call and borrows the sink, which m_parts keeps
    // alive.
    return SystemEventLog(*m_parts.logSink).report(message, eventId, severity, localeMask);
}

// ---- libraries ---------------------------------------------------------------

void* LinuxSystem::getLibraryHandler(const std::string& path)
{
    LOG_FUNCTION_ENTRY();
    return LibraryHandler::get_instance()->loadLibrary(path);
}

void* LinuxSystem::getLibraryProcessAddress(void* handle, const char* name)
{
    LOG_FUNCTION_ENTRY();
    return LibraryHandler::get_instance()->getProcessAddress(handle, name);
}

// Returns 0 when the library was released and 1 on failure, the reverse of the fact getters above.
int LinuxSystem::unLoadLibrary(void* handle)
{
    LOG_FUNCTION_ENTRY();
    // dlclose(NULL) crashes glibc: refuse it here.
    if (handle == nullptr) {
        formatted_log_t(CRITICAL, "unLoadLibrary failed with error '%1%'") % "null library handle";
        return 1;
    }
    if (::dlclose(handle) != 0) {
        // dlerror clears its message once read, so it is called a single time and the pointer
        // kept; it may also be null, hence the substitute text below.
        const char* error = ::dlerror();
        formatted_log_t(CRITICAL, "unLoadLibrary failed with error '%1%'") % (error ? error : "unknown");
        return 1;
    }
    return 0;
}

} // namespace utils
