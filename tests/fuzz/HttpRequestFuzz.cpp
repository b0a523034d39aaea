// Fuzz target of request parsing: the input is a FastCGI request in a small
// text form, sent through a real FastCGI connection into an FCGIHTTPCommand,
// whose REST key is looked up among templates, cloned and answered. Any input
// either is refused as an unknown method or gives a command whose answer
// reaches the client as a well-formed FastCGI reply.
//
// Input form: CGI parameters as "NAME=VALUE" lines, an empty line, then the
// body bytes. Without an empty line the whole input is parameters.

#include "FuzzTarget.h"

#include "http/FastCGIClient.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApiMap.h"
#include "http/SessionCookie.h"
#include "utils/Exceptions.h"

#include <fcgiapp.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A listening socket in a temporary install home (which also keeps the log
// out of the build tree; logging is switched off).
class Server {
public:
    Server()
    {
        // The array is writable because mkdtemp replaces the six X characters in place; the string
        // literal itself could not be passed.
        char folder[] = "/tmp/orvik-http-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_home = folder;
        std::filesystem::create_directories(m_home / "conf");
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before ORVIKHOME makes this folder the install home. The conf folder must exist
        // first, since ofstream creates no directories.
        std::ofstream(m_home / "conf" / "Orvik.conf") << "log_level=1\nlog_cache_mode=0\n";
        ::setenv("ORVIKHOME", m_home.c_str(), 1);
        m_path = (m_home / "fcgi.sock").string();
        // FCGX_Init must succeed before the library's other calls, and the short circuit keeps
        // that order. The backlog lets the client thread connect before the fuzzing thread reaches
        // its accept.
        if (FCGX_Init() != 0 || (m_socket = FCGX_OpenSocket(m_path.c_str(), 16)) < 0) {
            throw std::runtime_error("cannot open the FastCGI socket");
        }
    }
    ~Server()
    {
        ::close(m_socket);
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    const std::string& path() const { return m_path; }
    int socket() const { return m_socket; }

private:
    std::filesystem::path m_home;
    std::string m_path;
    int m_socket = -1;
};

Server& server()
{
    static Server instance;
    return instance;
}

// One long-lived client thread (a thread per input costs more than the
// input itself under the sanitizers).
class Client {
public:
    Client() : m_thread([this] { run(); }) {}
    // An exchange already running is finished first, because run() looks at m_stop again only once
    // it is back in its wait. Setting the flag under the mutex keeps the wake-up from slipping
    // between the predicate test and the sleep.
    ~Client()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // There is one slot and no queue, so the caller must collect the reply before sending again.
    // The fuzz target does this by calling get() for every input.
    std::future<testhttp::FastCGIReply> send(const std::string& path, const std::string& requestBytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_path = path;
        m_request = requestBytes;
        // A promise can be fulfilled once, and run() has moved the last one away, so each request
        // needs a new one. The future is taken before the lock is released, while the promise is
        // still in the member.
        m_reply = std::promise<testhttp::FastCGIReply>();
        m_pending = true;
        m_wake.notify_one();
        return m_reply.get_future();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // The predicate covers a request stored before this thread began to wait, and spurious
            // wake-ups.
            m_wake.wait(lock, [this] { return m_pending || m_stop; });
            if (m_stop) {
                return;
            }
            m_pending = false;
            // The job is moved into locals so that the exchange, which lasts until the other
            // thread has answered, runs without the mutex.
            std::string path = m_path;
            std::string request = m_request;
            std::promise<testhttp::FastCGIReply> reply = std::move(m_reply);
            lock.unlock();
            reply.set_value(testhttp::FastCGIClient::exchangeRaw(path, request));
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stop = false;
    std::string m_path;
    std::string m_request;
    std::promise<testhttp::FastCGIReply> m_reply;
    // Declared last so that the mutex, condition variable and flags are constructed before run()
    // starts using them.
    std::thread m_thread;
};

Client& client()
{
    // The fuzz target calls server() before client(), and statics are destroyed in reverse order.
    // The client thread is therefore joined before the socket is closed and its folder removed.
    static Client instance;
    return instance;
}

const http::RestApiMap<int>& templates()
{
    static const http::RestApiMap<int> map = [] {
        http::RestApiMap<int> m;
        int n = 0;
        // Six URIs with four methods give 24 entries, numbered 0 to 23. The last two overlap on
        // purpose of lookup: /a/b/c fits only /a/{x}/c, although its second segment also equals
        // the literal b of /a/b/d.
        for (const char* uri :
             {"/servers/{server_id}", "/servers/{server_id}/controllers/{controller_id}",
              "/servers/{server_id}/login", "/servers/summary/status", "/a/{x}/c", "/a/b/d"}) {
            for (auto verb :
                 {http::RestApi::GET, http::RestApi::POST, http::RestApi::PUT, http::RestApi::DELETE}) {
                m.insert({http::RestApi(verb, uri, true), n++});
            }
        }
        return m;
    }();
    return map;
}

// For example "A=1\nB\n\nxy" splits at offset 5 and gives the parameters (A, "1") and (B, ""),
// with the body "xy".
testhttp::CgiParameters parseInput(const std::string& input, std::string& body)
{
    std::string::size_type split = input.find("\n\n");
    std::string head = input.substr(0, split);
    body = split == std::string::npos ? std::string() : input.substr(split + 2);
    testhttp::CgiParameters parameters;
    std::string::size_type start = 0;
    // The bound includes head.size(): after a trailing newline start equals the size, substr
    // returns an empty line, and that line is skipped. An empty head likewise takes one pass and
    // adds nothing.
    while (start <= head.size()) {
        std::string::size_type end = head.find('\n', start);
        std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only the first equals sign divides the line, so "Q=a=b" gives the name Q and the value
        // "a=b".
        std::string::size_type equals = line.find('=');
        if (!line.empty()) {
            parameters.push_back(equals == std::string::npos
                                     ? std::make_pair(line, std::string())
                                     : std::make_pair(line.substr(0, equals), line.substr(equals + 1)));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return parameters;
}

void exercise(http::FCGIHTTPCommand& command)
{
    const http::RestApi* key = command.getRestApi();
    if (key == nullptr) {
        std::abort();
    }
    // Having no template for the key is a valid outcome; only a template that is found and then
    // fails to match is an error.
    auto found = templates().find(*key);
    if (found != templates().end()) {
        http::RestApi::ParameterMap values;
        try {
            found->first.get_parameter_values(*key, values);
        } catch (const utils::InputException&) {
            std::abort(); // a template found for the key matches it
        }
    }
    for (std::size_t i = 0; i < command.getRequestCookieCount(); ++i) {
        (void)command.getRequestCookie(i)->to_string();
    }
    if (http::SessionCookie* session = command.getSessionCookie()) {
        if (session->getSessionId().to_string().size() != 36) {
            std::abort();
        }
    }
    // The clone is destroyed at the end of this function without being answered; the reply goes
    // out through the original command.
    std::unique_ptr<http::HTTPCommand> child(command.clone(*key, command.getRequestBody()));
    (void)command.to_string();

    switch (command.getRequestBodyState()) {
    case http::HTTPCommand::REQUEST_BODY_INVALID:
        command.setResponseStatus(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST);
        break;
    case http::HTTPCommand::REQUEST_BODY_TOO_LARGE:
        command.setResponseStatus(http::HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE);
        break;
    default:
        // Echoing the body sends arbitrary input bytes through the response path too.
        command.setResponseBody(command.getRequestBody());
        command.setResponseStatus(http::HTTPCommand::HTTP_SUCCESS_OK);
        break;
    }
    command.addResponseCookie(new http::SessionCookie());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Server& endpoint = server();
    std::string body;
    testhttp::CgiParameters parameters =
        parseInput(std::string(reinterpret_cast<const char*>(data), size), body);
    // The request is sent before the accept below, which blocks until a connection arrives. Both
    // ends run in this process, so the sending needs its own thread.
    std::future<testhttp::FastCGIReply> pending =
        client().send(endpoint.path(), testhttp::FastCGIClient::encodeRequest(parameters, body));

    // Allocated on the heap because it outlives this function's interest in it: once a command has
    // answered, nothing here finishes or deletes it.
    auto* request = new FCGX_Request;
    FCGX_InitRequest(request, endpoint.socket(), 0);
    if (FCGX_Accept_r(request) < 0) {
        std::abort();
    }
    bool answered = false;
    try {
        std::unique_ptr<http::FCGIHTTPCommand> command(http::FCGIHTTPCommand::create(request, "/rest"));
        exercise(*command);
        command->sendResponse();
        answered = true;
    } catch (const utils::AppException&) {
        // An unknown method: the request stays ours.
        FCGX_Finish_r(request);
        // The finish call has to come first: it ends the FastCGI request, so that a refused input
        // also passes the check for a complete reply below.
        delete request;
    }

    // Waiting any earlier would deadlock, as the client needs the answer written above. It also
    // frees the client's single slot for the next input.
    testhttp::FastCGIReply reply = pending.get();
    if (!reply.ended || reply.malformed) {
        std::fprintf(stderr, "the FastCGI reply is %s\n",
                     reply.malformed  ? "malformed"
                     : reply.timedOut ? "unfinished: no bytes within the client's receive limit"
                                      : "unfinished: the connection closed before END_REQUEST");
        std::abort();
    }
    // Only an answered request must start with a status line; for a refused one the framing check
    // above is enough.
    if (answered && reply.out.compare(0, 7, "Status:") != 0) {
        std::abort();
    }
    return 0;
}
