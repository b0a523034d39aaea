// Service control of utils::LinuxSystem: a systemd unit for install and
// removal, a foreground run that ends on SIGTERM or SIGINT.
#include "utils/SystemLinux.h"

#include "utils/InstallHome.h"
#include "utils/Logger.h"
#include "utils/SystemCommandRunner.h"
#include "utils/SystemServiceRunner.h"
#include "utils/SystemServiceUnit.h"

namespace utils {

void LinuxSystem::executeService(const std::string&)
{
    LOG_FUNCTION_ENTRY();
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    std::string program, home;
    const bool installed = ProcessInstallHome::runningProgram(program) &&
                           InstallHome::getHomePath(home) == 0 && unit.Install(program, home);
    formatted_log_t(INFO, installed ? "OrvikService installed successfully"
                                    : "OrvikService NOT installed successfully");
}

void LinuxSystem::uninstallService()
{
    LOG_FUNCTION_ENTRY();
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    formatted_log_t(INFO, unit.UnInstall() ? "OrvikService Un-Installed successfully"
                                           : "OrvikService NOT Un-Installed successfully");
}

void LinuxSystem::runService()
{
    LOG_FUNCTION_ENTRY();
    ServiceRunner service(SERVICE_NAME);
    formatted_log_t(INFO, service.Startup() == 0 ? "OrvikService started successfully"
                                                 : "OrvikService NOT started successfully");
}

} // namespace utils
