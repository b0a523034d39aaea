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
    return ::stat(unitFile().c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

int ServiceUnit::systemctl(const std::string& verb, bool withUnit)
{
    std::vector<std::string> argv{m_systemctl, verb};
    if (withUnit) {
        argv.push_back(m_name + ".service");
    }
    const int status = m_runner.run(argv);
    if (status != 0) {
        formatted_log_t(WARNING, "%1% %2% gave %3%") % m_systemctl % verb % status;
    }
    return status;
}

bool ServiceUnit::Install(const std::string& executable, const std::string& home)
{
    if (IsInstalled()) {
        return true;
    }
    const std::string text = unitText(executable, home);
    if (text.empty()) {
        m_lastError = EINVAL;
        formatted_log_t(ERROR, "the program path or install home cannot be written into a unit");
        return false;
    }
    int error = 0;
    if (!writeWhole(unitFile(), text, error)) {
        m_lastError = error;
        formatted_log_t(ERROR, "cannot write %1%: %2%") % unitFile() % systemfacts::errorText(error);
        return false;
    }
    // Without a running manager the reload fails while enable still links
    // the unit for the next boot: only the enable decides.
    systemctl("daemon-reload", false);
    const int status = systemctl("enable", true);
    if (status != 0) {
        m_lastError = status;
        return false;
    }
    return true;
}

bool ServiceUnit::UnInstall()
{
    if (!IsInstalled()) {
        return true;
    }
    systemctl("disable", true);
    bool removed = true;
    if (::unlink(unitFile().c_str()) != 0) {
        m_lastError = errno;
        formatted_log_t(ERROR, "cannot delete %1%: %2%") % unitFile() % systemfacts::errorText(m_lastError);
        removed = false;
    }
    systemctl("daemon-reload", false);
    return removed;
}

} // namespace utils
