#pragma once

// The server end of a FastCGI connection for tests: a listening UNIX socket in
// the test's install home, on which requests sent by FastCGIClient (from a
// thread of its own) are accepted into FCGX_Request records, as the web
// front accepts them.
//
//     testhttp::FastCGIEndpoint endpoint;
//     auto pending = endpoint.send({{"REQUEST_METHOD", "GET"}, ...}, "");
//     FCGX_Request* request = endpoint.accept();          // owned by the caller
//     ... http::FCGIHTTPCommand::create(request, "/rest") ... sendResponse ...
//     testhttp::FastCGIReply reply = pending.get();

#include "http/FastCGIClient.h"

#include <future>
#include <string>

struct FCGX_Request;

namespace testhttp {

class FastCGIEndpoint {
public:
    FastCGIEndpoint();
    ~FastCGIEndpoint();
    FastCGIEndpoint(const FastCGIEndpoint&) = delete;
    FastCGIEndpoint& operator=(const FastCGIEndpoint&) = delete;

    const std::string& path() const { return m_path; }

    // Sends one request from a client thread; the future gives the answer.
    std::future<FastCGIReply> send(const CgiParameters& parameters, const std::string& body);
    std::future<FastCGIReply> sendRaw(const std::string& requestBytes);
    // Accepts the next request: a new record allocated with new, or null
    // when the accept fails (the record is then freed).
    FCGX_Request* accept();

private:
    std::string m_path;
    int m_socket;
};

// Finishes and frees a request record that no command took.
void finishAndFree(FCGX_Request* request);

} // namespace testhttp
