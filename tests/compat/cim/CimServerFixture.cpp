/*
 * Runs a Python CIM server as a child process and talks to it over TLS. makeCertificates has
 * openssl fill a temporary folder, and the paths it returns go into the server's command line and
 * later into the curl request of sendIndications. The constructor polls the child's output file
 * for a port; the destructor stops the child before it deletes the server's folder. Requests come
 * back through a log file that requests() rereads in full and clearLog() empties. CimServer does
 * not own the certificate folder, which must stay until the last sendIndications call.
 */
#include "compat/cim/CimServerFixture.h"
#include "support/JsonLines.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include "support/WaitFor.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace cimtest {

namespace {

// What Python needs to load a library of this build: a sanitizer runtime of
// the test program goes first (LD_PRELOAD), and Python's own allocations
// are not checked for leaks.
std::map<std::string, std::string> environmentForLibraries()
{
    std::map<std::string, std::string> environment;
    void* runtime = ::dlsym(RTLD_DEFAULT, "__asan_init");
    Dl_info info;
    // dladdr names the object that holds the symbol. With a runtime linked statically that is the
    // test program itself, which cannot be preloaded, so a path without "libasan" leaves the map
    // empty.
    if (runtime != nullptr && ::dladdr(runtime, &info) != 0 && info.dli_fname != nullptr &&
        std::string(info.dli_fname).find("libasan") != std::string::npos) {
        environment["LD_PRELOAD"] = info.dli_fname;
        environment["ASAN_OPTIONS"] = "detect_leaks=0";
    }
    return environment;
}

} // namespace

namespace {

namespace fs = boost::filesystem;

// A file that does not exist yet reads as an empty string, not as an error; the constructor polls
// the output file on that basis.
std::string readAll(const std::string& path)
{
    std::ifstream input(path);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// Runs a program without a shell; its output goes to `log`. Throws unless it exits with 0.
void run(const std::vector<std::string>& argv, const std::string& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending lets successive openssl runs share one log, so the text of a failure also holds
    // the output of earlier runs. Descriptor 1 must be opened before it is duplicated to 2,
    // because the actions run in the order they are added.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    // waitpid runs only after a successful spawn, when pid is valid. Death by a signal fails
    // WIFEXITED and so counts as a failure too. The message reads argv[1], so callers pass a
    // program and at least one argument.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + readAll(log));
    }
}

// A key and a certificate signed by the CA, with the extensions given.
void signedCertificate(const Certificates& made, const std::string& name, const std::string& subject,
                       const std::string& extensions, const std::string& certificate, const std::string& key)
{
    const std::string dir = made.folder;
    const std::string log = dir + "/openssl.log";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(dir + "/" + name + ".ext") << extensions << "\n";
    run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
         subject, "-keyout", key, "-out", dir + "/" + name + ".csr"},
        log);
    // The extensions come from the file because the request made above carries none of them.
    // Signing reads ca.crt and ca.key, so the CA must exist first. -CAcreateserial makes the
    // serial number file when it is absent.
    run({"openssl", "x509", "-req", "-in", dir + "/" + name + ".csr", "-CA", made.caFile, "-CAkey",
         dir + "/ca.key", "-CAcreateserial", "-days", "2", "-extfile", dir + "/" + name + ".ext", "-out",
         certificate},
        log);
}

} // namespace

Certificates makeCertificates(const std::vector<std::string>& serverAddresses)
{
    std::string names;
    for (const std::string& address : serverAddresses) {
        names += (names.empty() ? "IP:" : ",IP:") + address;
    }
    Certificates made;
    made.folder = fs::unique_path(fs::temp_directory_path() / "cim-tls-%%%%%%%%").string();
    fs::create_directories(made.folder);
    const std::string dir = made.folder;
    const std::string log = dir + "/openssl.log";
    made.caFile = dir + "/ca.crt";
    made.otherCaFile = dir + "/other-ca.crt";
    made.serverCert = dir + "/server.crt";
    made.serverKey = dir + "/server.key";
    made.clientCert = dir + "/client.crt";
    made.clientKey = dir + "/client.key";
    // Both CAs are self-signed and independent. The first of each pair names the key file, so "ca"
    // yields the ca.key that signedCertificate expects; this loop has to run before it.
    for (const auto& ca : {std::make_pair(std::string("ca"), made.caFile),
                           std::make_pair(std::string("other-ca"), made.otherCaFile)}) {
        run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-days", "2", "-subj", "/CN=CIM Test " + ca.first, "-keyout", dir + "/" + ca.first + ".key",
             "-out", ca.second},
            log);
    }
    signedCertificate(made, "server", "/CN=" + serverAddresses.front(),
                      "subjectAltName=" + names + "\nextendedKeyUsage=serverAuth", made.serverCert,
                      made.serverKey);
    signedCertificate(made, "client", "/CN=orvik-client", "extendedKeyUsage=clientAuth", made.clientCert,
                      made.clientKey);
    return made;
}

void removeCertificates(const Certificates& certificates)
{
    boost::system::error_code ignored;
    if (!certificates.folder.empty()) {
        fs::remove_all(certificates.folder, ignored);
    }
}

CimServer::CimServer(const Certificates& certificates, const ServerOptions& options)
    : m_certificates(certificates), m_address(options.address)
{
    m_folder = fs::unique_path(fs::temp_directory_path() / "cim-server-%%%%%%%%").string();
    fs::create_directories(m_folder);
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     ORVIK_CIM_SERVER_SCRIPT,
                                     "--address",
                                     options.address,
                                     "--port",
                                     std::to_string(options.port),
                                     "--cert",
                                     certificates.serverCert,
                                     "--key",
                                     certificates.serverKey,
                                     "--log",
                                     m_folder + "/requests.log"};
    if (options.requireClientCertificate) {
        argv.push_back("--client-ca");
        argv.push_back(certificates.caFile);
    }
    if (!options.simulatorLibrary.empty()) {
        argv.push_back("--simulator-library");
        argv.push_back(options.simulatorLibrary);
    }
    for (const std::string& mode : options.modes) {
        argv.push_back("--mode");
        argv.push_back(mode);
    }
    const std::string output = m_folder + "/output.txt";
    m_process.start(argv,
                    options.simulatorLibrary.empty() ? std::map<std::string, std::string>()
                                                     : environmentForLibraries(),
                    output);
    // The server writes its port once it listens; it ends when it cannot.
    testsupport::waitFor(
        [&] {
            // The first word is dropped and the second is the port: "ready 40123" would set 40123.
            // While the file is empty, or when it starts like a traceback, "Traceback (most", no
            // number is found, m_port stays 0 and the wait goes on until the process ends or the
            // limit passes.
            std::istringstream text(readAll(output));
            std::string word;
            text >> word >> m_port;
            return m_port != 0 || !m_process.running();
        },
        testsupport::START_LIMIT);
    if (m_port == 0) {
        throw std::runtime_error("the CIM server did not start: " + readAll(output));
    }
}

CimServer::~CimServer()
{
    // The process goes first, as it may still be using its log and output files in the folder.
    m_process.stop(SIGTERM, std::chrono::seconds(5));
    boost::system::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

std::vector<json::Object> CimServer::requests() const
{
    return testsupport::jsonLines(readAll(m_folder + "/requests.log"));
}

void CimServer::clearLog() const
{
    std::ofstream(m_folder + "/requests.log", std::ios::trunc);
}

namespace {

// libcurl may deliver one answer in several pieces, hence the append. Returning any other number
// than the bytes offered would make it abort the transfer.
std::size_t collectAnswer(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

std::vector<int> CimServer::sendIndications(const std::string& request) const
{
    CURL* curl = curl_easy_init();
    const std::string url = "https://" + m_address + ":" + std::to_string(m_port) + "/trigger-indications";
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The server is verified against the test CA, and curl also matches the host in the URL with
    // the certificate, so m_address must be among the addresses given to makeCertificates.
    curl_easy_setopt(curl, CURLOPT_CAINFO, m_certificates.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_SSLCERT, m_certificates.clientCert.c_str());
    curl_easy_setopt(curl, CURLOPT_SSLKEY, m_certificates.clientKey.c_str());
    curl_easy_setopt(curl, CURLOPT_USERPWD, "writer:writer-pw");
    // This makes the request a POST. libcurl keeps the pointer without copying the text, so
    // `request` must live until the transfer is over.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // CURLE_OK says only that the transfer completed: an HTTP error status also gets past this
    // check, and its body is then parsed as JSON. The handle is already released here, so the
    // throw leaks nothing.
    if (result != CURLE_OK) {
        throw std::runtime_error(std::string("trigger-indications failed: ") + curl_easy_strerror(result));
    }
    json::Object reply;
    std::istringstream input(answer);
    json::Reader::Read(reply, input);
    std::vector<int> statuses;
    const json::Array& sent = reply["statuses"];
    for (std::size_t i = 0; i < sent.Size(); ++i) {
        statuses.push_back(int(static_cast<const json::Number&>(sent[i]).Value()));
    }
    return statuses;
}

} // namespace cimtest
