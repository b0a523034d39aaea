#include "e2e/support/E2EServer.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = boost::filesystem;

namespace e2e {

namespace {

const char* const NGINX = "/usr/sbin/nginx";
// How long a start may take: the sanitized program loads its plugins and reads
// the simulated controllers, slowly on a loaded machine.
const std::chrono::seconds READY_LIMIT(120);
// How long the simulator's trace must stay unchanged before the server counts
// as settled, and how long to wait for that at most.
const std::chrono::milliseconds QUIET_SPELL(500);
const std::chrono::seconds SETTLE_LIMIT(15);

// The size of a file, or -1 when there is none.
long long fileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Waits until the work the server starts by itself (the monitor's catch-up
// of controller events, the repository's first reads) has stopped sending
// controller commands, so that a test comparing the trace before and after
// a request sees only what that request caused.
void waitForQuietTrace(const std::string& trace)
{
    const auto deadline = std::chrono::steady_clock::now() + SETTLE_LIMIT;
    long long size = fileSize(trace);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long long now = fileSize(trace);
        if (now != size) {
            size = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= QUIET_SPELL) {
            return;
        }
    }
}
const std::chrono::seconds STOP_LIMIT(60);
// How many times a start is made on new ports when a chosen port was taken.
const int START_ATTEMPTS = 3;

// A start that failed because a port that was free when it was chosen had
// been taken by another program (a test program running beside this one)
// by the time the server or nginx listened on it.
class PortTaken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    out << text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::string::size_type at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

const char* const E2EServer::URI_PREFIX = "/veltrax/storage/bk/api/1.0";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t fileMode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

std::string readFileSince(const std::string& path, const std::string& before)
{
    const std::string now = readFile(path);
    return now.substr(std::min(before.size(), now.size()));
}

std::string testHome()
{
    const char* home = std::getenv("ORVIKHOME");
    return home == nullptr ? std::string("/tmp") : std::string(home);
}

std::string testPluginPath(const std::string& target)
{
    return std::string(ORVIK_E2E_TEST_PLUGIN_DIR) + "/lib" + target + ".so";
}

int freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (probe >= 0) {
            ::close(probe);
        }
        throw std::runtime_error("no free loopback port");
    }
    ::close(probe);
    return ntohs(address.sin_port);
}

E2EServer::E2EServer(ServerOptions options)
    : m_options(std::move(options)), m_httpPort(freeLoopbackPort()), m_fcgiPort(freeLoopbackPort())
{
    m_root = (fs::temp_directory_path() / fs::unique_path("orvik-e2e-%%%%-%%%%-%%%%")).string();
    fs::create_directories(m_root);
    // nginx workers run unprivileged: they must reach the temp paths below.
    ::chmod(m_root.c_str(), 0755);
    m_home = m_root + "/home";
    m_runDir = m_root + "/run";
    layOutHome();
}

E2EServer::~E2EServer()
{
    stopNginx();
    m_server.stop(SIGKILL, std::chrono::seconds(10));
    boost::system::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void E2EServer::layOutHome()
{
    for (const char* folder : {"bin", "lib", "plugins", "conf", "Logs", "conf/languages"}) {
        fs::create_directories(m_home + "/" + folder);
    }
    for (const char* folder : {"client_body", "fastcgi", "proxy", "uwsgi", "scgi"}) {
        fs::create_directories(m_runDir + "/" + folder);
    }
    ::chmod(m_runDir.c_str(), 0755);
    // Reports: the server's user and nginx's workers (www-data when nginx
    // starts as root) read them, nobody else; new files inherit the group.
    // The same for the event-log downloads.
    for (const char* sub : {"/server/html/report", "/server/html/logs"}) {
        const std::string reports = m_home + sub;
        fs::create_directories(reports);
        ::chmod(m_home.c_str(), 0755);
        ::chmod((m_home + "/server").c_str(), 0755);
        ::chmod((m_home + "/server/html").c_str(), 0755);
        if (::geteuid() == 0) {
            if (const struct group* web = ::getgrnam("www-data")) {
                if (::chown(reports.c_str(), 0, web->gr_gid) != 0) {
                    // The reports then stay unreadable for nginx; the tests say so.
                }
            }
        }
        ::chmod(reports.c_str(), 02750);
    }
    // The shipped health-spec file, as the install lays it out.
    fs::create_directories(m_home + "/conf/languages/en-US");
    fs::copy_file(ORVIK_E2E_HEALTH_SPEC, m_home + "/conf/languages/en-US/healthspec.json",
                  fs::copy_option::overwrite_if_exists);
    for (const auto& plugin : m_options.plugins) {
        fs::copy_file(plugin.second, m_home + "/plugins/" + plugin.first,
                      fs::copy_option::overwrite_if_exists);
    }
    for (const auto& file : m_options.files) {
        const fs::path target = fs::path(m_home) / file.first;
        fs::create_directories(target.parent_path());
        fs::copy_file(file.second, target, fs::copy_option::overwrite_if_exists);
    }
}

std::string E2EServer::fastcgiSocket() const
{
    const auto set = m_options.settings.find("listening_socket");
    return set != m_options.settings.end() ? set->second : m_runDir + "/fastcgi.sock";
}

std::string E2EServer::fastcgiSocketGroup()
{
    // nginx started as root runs its workers as www-data (its configuration
    // says so); started as another user, as that user.
    const struct group* web = ::geteuid() == 0 ? ::getgrnam("www-data") : ::getgrgid(::getegid());
    return web != nullptr ? web->gr_name : "";
}

void E2EServer::writeConfiguration()
{
    if (!m_options.writeConfiguration) {
        return;
    }
    std::map<std::string, std::string> settings = {
        {"installation_type", "1"},
        {"listening_socket", fastcgiSocket()},
        {"listening_socket_group", fastcgiSocketGroup()},
        {"listening_port", std::to_string(m_fcgiPort)},
        {"log_level", "8"},
        {"bypassAuthentication", "0"},
        {"FW_DIR", "/server/upload_files"},
        // Discovery, when its library is loaded, stays on the loopback interface.
        {"slp_interface", "lo"},
        // A session made once for a whole suite (E2ESessions.h) lives as long
        // as the test program, however slowly a loaded machine runs it;
        // tests of the expiry set a short time-out of their own.
        {"session_timeout", "86400"},
    };
    for (const auto& setting : m_options.settings) {
        settings[setting.first] = setting.second;
    }
    std::string text;
    for (const auto& setting : settings) {
        text += setting.first + " = " + setting.second + "\n";
    }
    writeFile(m_home + "/conf/Orvik.conf", text);
}

namespace {

// Runs a program to its end (a minute at most); its exit code.
int runToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
             const std::string& output)
{
    ChildProcess program;
    program.start(argv, environment, output);
    // The child ends by itself; the signal is only sent after the limit.
    const auto deadline = std::chrono::steady_clock::now() + STOP_LIMIT;
    while (program.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return program.stop(SIGKILL, std::chrono::seconds(5));
}

} // namespace

void E2EServer::makeCertificate()
{
    const std::string key = m_runDir + "/https.key";
    m_certificate = m_runDir + "/https.pem";
    const int made =
        runToEnd({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                  "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                  "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", m_certificate},
                 {}, m_runDir + "/openssl-output.log");
    if (made != 0) {
        throw std::runtime_error("openssl made no certificate:\n" +
                                 readFile(m_runDir + "/openssl-output.log"));
    }
}

void E2EServer::writeNginxConfiguration()
{
    std::string text = readFile(ORVIK_E2E_NGINX_TEMPLATE);
    if (m_options.https) {
        // The shipped configuration listens for plain HTTP on loopback; the
        // same listener speaks TLS here.
        const std::string plain = "listen 127.0.0.1:@HTTP_PORT@;";
        if (text.find(plain) == std::string::npos) {
            throw std::runtime_error("the nginx configuration has no line '" + plain + "'");
        }
        makeCertificate();
        replaceAll(text, plain,
                   "listen 127.0.0.1:@HTTP_PORT@ ssl;\n        ssl_certificate " + m_certificate +
                       ";\n        ssl_certificate_key " + m_runDir + "/https.key;");
    }
    replaceAll(text, "@RUN_DIR@", m_runDir);
    replaceAll(text, "@HTTP_PORT@", std::to_string(m_httpPort));
    const std::string socket = fastcgiSocket();
    replaceAll(text, "@FCGI_SERVER@",
               socket.empty() ? "127.0.0.1:" + std::to_string(m_fcgiPort) : "unix:" + socket);
    replaceAll(text, "@URI_PREFIX@", URI_PREFIX);
    replaceAll(text, "@REPORT_DIR@", m_home + "/server/html/report");
    replaceAll(text, "@DOWNLOAD_DIR@", m_home + "/server/html/logs");
    replaceAll(text, "@UPLOAD_BODY_DIR@", m_home + "/server/upload_tmp");
    replaceAll(text, "@WORKER_GROUP@", "www-data");
    writeFile(m_runDir + "/nginx.conf", text);
}

void E2EServer::startNginx()
{
    writeNginxConfiguration();
    // A new start leaves no word of an earlier one.
    for (const char* file : {"/nginx-error.log", "/nginx.pid"}) {
        ::unlink((m_runDir + file).c_str());
    }
    m_nginx.start(
        {NGINX, "-p", m_runDir, "-e", m_runDir + "/nginx-error.log", "-c", m_runDir + "/nginx.conf"}, {},
        m_runDir + "/nginx-output.log");
}

void E2EServer::start()
{
    // The ports were free when they were chosen; another program may have
    // taken one since. Such a start is made again on other ports.
    for (int attempt = 1;; ++attempt) {
        try {
            startOnce();
            return;
        } catch (const PortTaken& taken) {
            if (attempt == START_ATTEMPTS) {
                throw std::runtime_error(taken.what());
            }
            stopNginx();
            m_server.stop(SIGKILL, STOP_LIMIT);
            m_httpPort = freeLoopbackPort();
            m_fcgiPort = freeLoopbackPort();
        }
    }
}

void E2EServer::startOnce()
{
    // nginx first (unless it runs from an earlier start): the server is
    // started once nginx listens on its port, which it shows by writing its
    // pid file.
    const auto deadline = std::chrono::steady_clock::now() + READY_LIMIT;
    if (!m_nginx.running()) {
        startNginx();
    }
    while (fileSize(m_runDir + "/nginx.pid") <= 0) {
        const std::string nginxErrors = readFile(m_runDir + "/nginx-error.log");
        if (nginxErrors.find("Address already in use") != std::string::npos) {
            throw PortTaken("the HTTP port was taken:\n" + nginxErrors);
        }
        if (!m_nginx.running() || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("nginx did not start:\n" + nginxErrors);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    writeConfiguration();
    std::map<std::string, std::string> environment = m_options.environment;
    environment["ORVIKHOME"] = m_home;
    m_server.start({ORVIK_E2E_PROGRAM}, environment, m_root + "/server-output.log");
    while (std::chrono::steady_clock::now() < deadline) {
        if (!m_server.running()) {
            // The FastCGI socket is the first thing the server opens.
            if (logText().find("cannot listen at port :" + std::to_string(m_fcgiPort)) != std::string::npos) {
                throw PortTaken("the FastCGI port was taken:\n" + serverOutput());
            }
            throw std::runtime_error("the server ended while starting:\n" + serverOutput());
        }
        HttpRequest probe;
        probe.url = url("/e2e/readiness");
        probe.timeoutSeconds = 5;
        probe.trustedCertificate = m_certificate;
        const HttpResponse answer = send(probe);
        // nginx answers 502 or 504 itself until the application takes requests.
        if (answer.status == 405) {
            const auto trace = m_options.environment.find("DROVEX_SIM_TRACE");
            if (trace != m_options.environment.end()) {
                waitForQuietTrace(trace->second);
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("the server did not answer in time:\n" + serverOutput());
}

std::string E2EServer::url(const std::string& path) const
{
    return (m_options.https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_httpPort) +
           URI_PREFIX + path;
}

HttpResponse E2EServer::request(const std::string& method, const std::string& path, const std::string& body,
                                const std::vector<std::string>& headers)
{
    HttpRequest request;
    request.method = method;
    request.url = url(path);
    request.body = body;
    request.headers = headers;
    request.trustedCertificate = m_certificate;
    if (!body.empty()) {
        request.headers.push_back("Content-Type: application/json");
    }
    return send(request);
}

int E2EServer::stopServer()
{
    return m_server.stop(SIGTERM, STOP_LIMIT);
}

void E2EServer::stopNginx()
{
    m_nginx.stop(SIGTERM, std::chrono::seconds(20));
}

int E2EServer::runProgram(const std::vector<std::string>& arguments)
{
    writeConfiguration();
    std::vector<std::string> argv = {ORVIK_E2E_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = m_options.environment;
    environment["ORVIKHOME"] = m_home;
    return runToEnd(argv, environment, m_root + "/program-output.log");
}

std::string E2EServer::logText() const
{
    return readFile(m_home + "/Logs/orvik.txt");
}

std::string E2EServer::serverOutput() const
{
    return readFile(m_root + "/server-output.log") + readFile(m_root + "/program-output.log");
}

} // namespace e2e
