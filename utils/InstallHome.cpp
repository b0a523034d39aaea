/*
 * Finds the install home through one process-wide source object that can be swapped at run time.
 * getConfigurationPath builds on getHomePath, which asks the current source; the default source
 * tries the environment and then the program's location. A mutex guards the pointer to the source,
 * not the lookup itself, so a source may be used by several threads at once.
 */
#include "utils/InstallHome.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace utils {

namespace {

std::mutex g_sourceMutex;

// Created on first use, so it is ready even for calls made while other static objects are being
// set up. Callers hold g_sourceMutex while they use the reference.
std::shared_ptr<const InstallHomeSource>& currentSource()
{
    static std::shared_ptr<const InstallHomeSource> source = std::make_shared<ProcessInstallHome>();
    return source;
}

// The folder part of a path: everything before its last "/" ("/" for a
// top-level entry); empty when there is no "/".
std::string parentOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

} // namespace

const char* const InstallHome::HOME_VARIABLE = "ORVIKHOME";
const char* const InstallHome::CONFIGURATION_FILE = "/conf/Orvik.conf";

InstallHomeSource::~InstallHomeSource() = default;

bool ProcessInstallHome::runningProgram(std::string& path)
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as a failure; the longest path accepted is 4095 bytes.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return false;
    }
    path.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

bool ProcessInstallHome::fromExecutable(std::string& home)
{
    std::string program;
    if (!runningProgram(program)) {
        return false;
    }
    // "/opt/a/bin/server" becomes "/opt/a/bin" and then "/opt/a".
    std::string parent = parentOf(parentOf(program));
    if (parent.empty()) {
        return false;
    }
    home = parent;
    return true;
}

bool ProcessInstallHome::find(std::string& home) const
{
    const char* value = std::getenv(InstallHome::HOME_VARIABLE);
    if (value != nullptr && *value != '\0') {
        home = value;
        return true;
    }
    return fromExecutable(home);
}

FixedInstallHome::FixedInstallHome(std::string home) : m_home(std::move(home)) {}

bool FixedInstallHome::find(std::string& home) const
{
    if (m_home.empty()) {
        return false;
    }
    home = m_home;
    return true;
}

std::shared_ptr<const InstallHomeSource>
InstallHome::setSource(std::shared_ptr<const InstallHomeSource> source)
{
    if (!source) {
        source = std::make_shared<ProcessInstallHome>();
    }
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // After the swap the parameter holds the replaced source, which is returned.
    std::swap(currentSource(), source);
    return source;
}

std::shared_ptr<const InstallHomeSource> InstallHome::source()
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // The caller gets its own shared pointer, so a source replaced during a lookup lives until
    // that lookup ends.
    return currentSource();
}

int InstallHome::getHomePath(std::string& home)
{
    // A separate string keeps the caller's text unchanged even if a source writes to it and then
    // fails.
    std::string found;
    if (!source()->find(found)) {
        return 1;
    }
    home = found;
    return 0;
}

int InstallHome::getConfigurationPath(std::string& path)
{
    std::string home;
    if (getHomePath(home) != 0) {
        return 1;
    }
    path = home + CONFIGURATION_FILE;
    return 0;
}

ScopedInstallHome::ScopedInstallHome(std::shared_ptr<const InstallHomeSource> source)
    : m_previous(InstallHome::setSource(std::move(source)))
{
}

ScopedInstallHome::~ScopedInstallHome()
{
    // Nested scopes must end in reverse order of creation, or an older source is put back over a
    // newer one.
    InstallHome::setSource(std::move(m_previous));
}

} // namespace utils
