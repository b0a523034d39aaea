/*
 * Runs a Python SMTP server as a child process and exchanges data with it through files in one
 * temporary folder. A factory makes the folder, composes the command line and starts the child,
 * which reports its port in a file there. Accepted mail appears as numbered pairs, mail-N.eml and
 * mail-N.json. The lookups read these files afresh on each call, so a test can poll them. The
 * destructor stops the child before it deletes the folder.
 */
#include "SmtpTestServer.h"

#include "support/WaitFor.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace smtptest {

namespace fs = boost::filesystem;

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SmtpTestServer::SmtpTestServer() : m_process(std::make_unique<e2e::ChildProcess>())
{
    m_folder = fs::unique_path(fs::temp_directory_path() / "smtp-test-%%%%%%%%").string();
    fs::create_directories(m_folder);
}

SmtpTestServer::~SmtpTestServer()
{
    // A move leaves the source without a process; the check keeps that source from deleting the
    // folder the new object now uses.
    if (m_process != nullptr) {
        m_process->stop(SIGTERM, std::chrono::seconds(5));
        boost::system::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
}

SmtpTestServer SmtpTestServer::aiosmtpd(const AiosmtpdOptions& options)
{
    // If start() throws, this local is destroyed on the way out, and its destructor cleans up the
    // child and the folder.
    SmtpTestServer server;
    std::vector<std::string> arguments = {"aiosmtpd", "--folder", server.m_folder};
    for (const std::string& address : options.rejected) {
        arguments.insert(arguments.end(), {"--reject", address});
    }
    if (options.tls) {
        arguments.push_back("--tls");
    }
    if (!options.login.empty()) {
        arguments.insert(arguments.end(), {"--auth", options.login});
    }
    if (options.plainAuthentication) {
        arguments.push_back("--plain-auth");
    }
    server.start(arguments);
    return server;
}

SmtpTestServer SmtpTestServer::scripted(const std::string& scriptJson)
{
    SmtpTestServer server;
    const std::string script = server.m_folder + "/script.json";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the child starts.
    std::ofstream(script) << scriptJson;
    server.start({"scripted", "--folder", server.m_folder, "--script", script});
    return server;
}

void SmtpTestServer::start(const std::vector<std::string>& arguments)
{
    // Debian's interpreter: the one that has python3-aiosmtpd.
    std::vector<std::string> argv = {"/usr/bin/python3", ORVIK_SMTP_TEST_SERVER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string output = m_folder + "/output.txt";
    m_process->start(argv, {}, output);
    // The server writes its port once it listens; it ends when it cannot.
    std::string port;
    testsupport::waitFor(
        [&] { return !(port = fileText(m_folder + "/port")).empty() || !m_process->running(); },
        testsupport::START_LIMIT);
    if (!port.empty()) {
        m_port = std::stoi(port);
        return;
    }
    // The output is read into the message here, because unwinding deletes the folder that holds
    // it.
    throw std::runtime_error("the SMTP test server did not start: " + fileText(output));
}

std::string SmtpTestServer::fileWith(const std::string& marker, const char* extension) const
{
    for (int index = 1;; ++index) {
        const std::string base = m_folder + "/mail-" + std::to_string(index);
        // The search counts up from 1 and ends at the first number without a .json, so a gap would
        // hide later mail. The first match wins.
        if (!fs::exists(base + ".json")) {
            return std::string();
        }
        if (fileText(base + ".eml").find(marker) != std::string::npos) {
            return fileText(base + extension);
        }
    }
}

std::string SmtpTestServer::messageWith(const std::string& marker) const
{
    return fileWith(marker, ".eml");
}

std::string SmtpTestServer::envelopeWith(const std::string& marker) const
{
    return fileWith(marker, ".json");
}

std::size_t SmtpTestServer::messageCount() const
{
    std::size_t count = 0;
    while (fs::exists(m_folder + "/mail-" + std::to_string(count + 1) + ".json")) {
        ++count;
    }
    return count;
}

std::string SmtpTestServer::received() const
{
    return fileText(m_folder + "/received.txt");
}

} // namespace smtptest
