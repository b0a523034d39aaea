#include "utils/SystemServiceUnit.h"

#include "utils/Logger.h"
#include "utils/SystemFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace utils {

const char* const ServiceUnit::DEFAULT_UNIT_FOLDER = "/etc/systemd/system";
const char* const ServiceUnit::DEFAULT_SYSTEMCTL = "/usr/bin/systemctl";

namespace {

// A value in systemd's quoting: "..." with backslash and quote escaped,
// and "%" and "$" doubled so that no specifier or variable is expanded.
bool quoted(const std::string& value, bool withQuotes, std::string& out)
{
    out = withQuotes ? "\"" : "";
    for (char c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
        if (withQuotes && (c == '"' || c == '\\')) {
            out += '\\';
        }
        if (c == '%' || c == '$') {
            out += c;
        }
        out += c;
    }
    if (withQuotes) {
        out += '"';
    }
    return true;
}

// The path and the text: named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool writeWhole(const std::string& path, const std::string& text, int& error)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // A unit is readable by everyone, as systemd's own are, whatever the
    // program's umask keeps from its own files.
    if (::fchmod(fd, 0644) != 0) {
        error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// The unit's name and its folder: the folder a setting.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
ServiceUnit::ServiceUnit(const std::string& name, std::string unitFolder, CommandRunner& runner,
                         std::string systemctl)
    : m_name(name.substr(0, MAX_NAME_LENGTH)), m_unitFolder(std::move(unitFolder)), m_runner(runner),
      m_systemctl(std::move(systemctl))
{
}

std::string ServiceUnit::unitFile() const
{
    return m_unitFolder + "/" + m_name + ".service";
}

bool ServiceUnit::IsInstalled() const
{
    LOG_FUNCTION_ENTRY();
    struct stat info;
    return ::stat(unitFile().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           systemctl("is-enabled", true) == 0;
}

std::string ServiceUnit::unitText(const std::string& executable, const std::string& home) const
{
    std::string exec, environment, folder;
    if (!quoted(executable, true, exec) || !quoted("ORVIKHOME=" + home, true, environment) ||
        !quoted(home + "/bin", false, folder)) {
        return std::string();
    }
    return "[Unit]\n"
           "Description=" +
           m_name +
           "\n"
           "After=network-online.target\n"
           "Wants=network-online.target\n"
           "\n"
           "[Service]\n"
           "Type=notify\n"
           "NotifyAccess=main\n"
           "ExecStart=" +
           exec +
           "\n"
           "WorkingDirectory=" +
           folder +
           "\n"
           "Environment=" +
           environment +
           "\n"
           "Restart=on-failure\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

int ServiceUnit::systemctl(const std::string& verb, bool withUnit) const
{
    std::vector<std::string> argv{m_systemctl, verb};
    if (verb == "is-enabled") {
        argv.push_back("--quiet");
    }
    if (withUnit) {
        argv.push_back(m_name + ".service");
    }
    return m_runner.run(argv);
}

bool ServiceUnit::ManagerRuns()
{
    m_failure.clear();
    const int status = m_runner.run({m_systemctl, "show", "--property=Version"});
    if (status == 0) {
        return true;
    }
    fail(status, status < 0 ? commandText("daemon-reload", false) +
                                  " could not be run: is systemd installed on this host?"
                            : commandText("show --property=Version", false) + " ended with exit status " +
                                  std::to_string(status) + ": systemd does not run on this host");
    return false;
}

std::string ServiceUnit::commandText(const std::string& verb, bool withUnit) const
{
    return m_systemctl + " " + verb + (withUnit ? " " + m_name + ".service" : "");
}

// The operator learns of a failure from the command's error output and its
// exit status: the log holds it as a warning.
void ServiceUnit::fail(int error, const std::string& text)
{
    formatted_log_t(WARNING, "%1%") % text;
    if (m_failure.empty()) {
        m_lastError = error;
        m_failure = text;
    }
}

bool ServiceUnit::step(const std::string& verb, bool withUnit)
{
    const int status = systemctl(verb, withUnit);
    if (status == 0) {
        return true;
    }
    const std::string command = commandText(verb, withUnit);
    fail(status, status < 0 ? command + " could not be run: is systemd installed on this host?"
                            : command + " ended with exit status " + std::to_string(status));
    return false;
}

bool ServiceUnit::Install(const std::string& executable, const std::string& home)
{
    m_failure.clear();
    if (IsInstalled()) {
        return true;
    }
    const std::string text = unitText(executable, home);
    if (text.empty()) {
        fail(EINVAL, "the program path or install home cannot be written into a unit");
        return false;
    }
    int error = 0;
    if (!writeWhole(unitFile(), text, error)) {
        fail(error, "cannot write " + unitFile() + ": " + systemfacts::errorText(error));
        return false;
    }
    // Without a running manager (a host or container booted without
    // systemd) the reload fails: nothing would ever start the unit, so that
    // fails the install as a failed enable does, and no file stays behind
    // to pass for an installed unit.
    if (step("daemon-reload", false) && step("enable", true)) {
        return true;
    }
    ::unlink(unitFile().c_str());
    systemctl("daemon-reload", false);
    return false;
}

bool ServiceUnit::UnInstall()
{
    m_failure.clear();
    struct stat info;
    if (::lstat(unitFile().c_str(), &info) != 0) {
        return true;
    }
    // Without a running manager nothing could disable the unit: the file
    // stays as it is, and the failure says why.
    if (!ManagerRuns()) {
        return false;
    }
    step("disable", true);
    if (::unlink(unitFile().c_str()) != 0) {
        const int error = errno;
        fail(error, "cannot delete " + unitFile() + ": " + systemfacts::errorText(error));
    }
    step("daemon-reload", false);
    return m_failure.empty();
}

} // namespace utils
