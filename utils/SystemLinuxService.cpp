// Service control of utils::LinuxSystem: a systemd unit for install and
// removal, a foreground run that ends on SIGTERM or SIGINT.
#include "utils/SystemLinux.h"

#include "utils/InstallHome.h"
#include "utils/Logger.h"
#include "utils/SystemCommandRunner.h"
#include "utils/SystemServiceRunner.h"
#include "utils/SystemServiceUnit.h"

#include <unistd.h>

#include <vector>

namespace utils {

namespace {

bool runningProgram(std::string& path)
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return false;
    }
    path.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

} // namespace

void LinuxSystem::executeService(const std::string&)
{
    formatted_log_t(FUNCTION_ENTRY, "utils::LinuxSystem::executeService");
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    std::string program, home;
    const bool installed =
        runningProgram(program) && InstallHome::getHomePath(home) == 0 && unit.Install(program, home);
    formatted_log_t(INFO, installed ? "OrvikService installed successfully"
                                    : "OrvikService NOT installed successfully");
}

void LinuxSystem::uninstallService()
{
    formatted_log_t(FUNCTION_ENTRY, "utils::LinuxSystem::uninstallService");
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    formatted_log_t(INFO, unit.UnInstall() ? "OrvikService Un-Installed successfully"
                                           : "OrvikService NOT Un-Installed successfully");
}

void LinuxSystem::runService()
{
    formatted_log_t(FUNCTION_ENTRY, "utils::LinuxSystem::runService");
    ServiceRunner service(SERVICE_NAME);
    formatted_log_t(INFO, service.Startup() == 0 ? "OrvikService started successfully"
                                                 : "OrvikService NOT started successfully");
}

} // namespace utils
