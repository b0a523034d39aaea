// Service control of utils::LinuxSystem: a systemd unit for install and
// removal, a foreground run that ends on SIGTERM or SIGINT.
#include "utils/SystemLinux.h"

#include "utils/InstallHome.h"
#include "utils/Logger.h"
#include "utils/SystemCommandRunner.h"
#include "utils/SystemServiceRunner.h"
#include "utils/SystemServiceUnit.h"

namespace utils {

// Installs the running program as a systemd unit. The unit needs both the program path and the
// install home, so nothing is installed unless both are known.
bool LinuxSystem::executeService(const std::string&, std::string& failure)
{
    LOG_FUNCTION_ENTRY();
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    std::string program, home;
    // Stays false when the paths are unknown, since Install is then never reached; the log line
    // and the return value both rely on this.
    bool installed = false;
    if (!ProcessInstallHome::runningProgram(program) || InstallHome::getHomePath(home) != 0) {
        failure = "the running program or its install home is unknown";
    } else if (!(installed = unit.Install(program, home))) {
        failure = unit.failedStep();
    }
    formatted_log_t(INFO, installed ? "OrvikService installed successfully"
                                    : "OrvikService NOT installed successfully");
    return installed;
}

bool LinuxSystem::uninstallService(std::string& failure)
{
    LOG_FUNCTION_ENTRY();
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    const bool removed = unit.UnInstall();
    if (!removed) {
        // The failed step is kept by this unit object, so it must be read before the object goes
        // out of scope.
        failure = unit.failedStep();
    }
    formatted_log_t(INFO, removed ? "OrvikService Un-Installed successfully"
                                  : "OrvikService NOT Un-Installed successfully");
    return removed;
}

// Asks only whether the service manager is running; it neither installs nor removes the unit.
bool LinuxSystem::serviceManagerRuns(std::string& failure)
{
    ServiceUnit unit(SERVICE_NAME, m_parts.unitFolder, *m_parts.runner, m_parts.systemctl);
    if (unit.ManagerRuns()) {
        return true;
    }
    failure = unit.failedStep();
    return false;
}

void LinuxSystem::runService()
{
    LOG_FUNCTION_ENTRY();
    ServiceRunner service(SERVICE_NAME);
    // Startup holds the calling thread until SIGTERM or SIGINT arrives or the wait itself fails.
    // It gives 0 for an ordinary stop and an error number otherwise.
    formatted_log_t(INFO, service.Startup() == 0 ? "OrvikService started successfully"
                                                 : "OrvikService NOT started successfully");
}

} // namespace utils
