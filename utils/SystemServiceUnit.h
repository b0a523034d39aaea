#pragma once

// Installs and removes the server as a systemd unit: the unit file
// "<name>.service" in the unit folder, then systemctl (run without a shell)
// reloads the manager and enables or disables the unit. The unit counts as
// installed only when its file is there and systemctl says it is enabled: a
// file that an earlier failed install or a manual disable left behind is
// written and enabled anew.

#include "utils/SystemCommandRunner.h"

#include <string>

namespace utils {

class UTILITY_EXPORT ServiceUnit {
public:
    static const char* const DEFAULT_UNIT_FOLDER; // "/etc/systemd/system"
    static const char* const DEFAULT_SYSTEMCTL;   // "/usr/bin/systemctl"
    static const std::size_t MAX_NAME_LENGTH = 35;

    // name is cut to its first 35 characters.
    ServiceUnit(const std::string& name, std::string unitFolder, CommandRunner& runner,
                std::string systemctl = DEFAULT_SYSTEMCTL);

    const std::string& name() const { return m_name; }
    std::string unitFile() const;
    // The errno (or exit status of systemctl, -1 when it could not be run)
    // of the last failed step; 0 at first.
    int lastError() const { return m_lastError; }
    // What the first failed step of the last Install or UnInstall was, as a
    // sentence for the operator; empty when it succeeded.
    const std::string& failedStep() const { return m_failure; }

    // True when systemd runs and systemctl reaches it, asked with
    // `systemctl show --property=Version`, which changes nothing. Otherwise
    // failedStep() says why: systemctl ended with a failure (no systemd
    // running), or it could not be run, named as the step Install takes
    // first (daemon-reload). Nothing is logged as an error.
    bool ManagerRuns();

    bool IsInstalled() const;
    // Writes the unit for the executable, running with ORVIKHOME=home in
    // <home>/bin, reloads the manager and enables it. True at once when
    // already installed. Any failed step fails the install and takes the
    // file away again: false means nothing is installed.
    bool Install(const std::string& executable, const std::string& home);
    // Disables the unit, deletes its file and reloads the manager; a running
    // service is not stopped. True at once when there is no unit file. Every
    // step is tried; false when any of them failed.
    bool UnInstall();

    // The unit text; empty when a path cannot be written into a unit (a line
    // break or another control character in it).
    std::string unitText(const std::string& executable, const std::string& home) const;

private:
    int systemctl(const std::string& verb, bool withUnit) const;
    // Runs the step; on failure notes it (the first one only) and gives false.
    bool step(const std::string& verb, bool withUnit);
    std::string commandText(const std::string& verb, bool withUnit) const;
    void fail(int error, const std::string& text);

    std::string m_name;
    std::string m_unitFolder;
    CommandRunner& m_runner;
    std::string m_systemctl;
    int m_lastError = 0;
    std::string m_failure;
};

} // namespace utils
