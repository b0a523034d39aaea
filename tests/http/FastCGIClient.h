#pragma once

// A small FastCGI client, standing where the front web server stands: it
// encodes one request (BEGIN_REQUEST as responder, PARAMS, STDIN), sends it
// over a UNIX socket and collects the answer records (STDOUT, STDERR,
// END_REQUEST) exactly as they arrive.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testhttp {

using CgiParameters = std::vector<std::pair<std::string, std::string>>;

struct FastCGIReply {
    std::string out;    // the STDOUT stream: the answer bytes
    std::string err;    // the STDERR stream
    bool ended = false; // END_REQUEST received
    std::uint32_t appStatus = 0;
    std::uint8_t protocolStatus = 0;
    bool malformed = false; // a record that does not decode
    bool timedOut = false;  // the receive limit passed before the server closed the connection
};

// How long the client waits for the server's next bytes (and to send its
// own): long, since the server under test may run late on a loaded machine;
// only a server that hangs makes a test wait that long.
constexpr int FASTCGI_CLIENT_TIMEOUT_SECONDS = 120;

class FastCGIClient {
public:
    // The bytes of one request with the given id.
    static std::string encodeRequest(const CgiParameters& parameters, const std::string& body,
                                     std::uint16_t requestId = 1);
    // Decodes answer records; stops at END_REQUEST or at the end of the bytes.
    static FastCGIReply decodeReply(const std::string& bytes);

    // Connects to the socket, sends the request and reads until the server
    // closes the connection or `timeoutSeconds` pass without data.
    static FastCGIReply exchange(const std::string& socketPath, const CgiParameters& parameters,
                                 const std::string& body,
                                 int timeoutSeconds = FASTCGI_CLIENT_TIMEOUT_SECONDS);
    // The same with request bytes given as they are.
    static FastCGIReply exchangeRaw(const std::string& socketPath, const std::string& requestBytes,
                                    int timeoutSeconds = FASTCGI_CLIENT_TIMEOUT_SECONDS);
};

} // namespace testhttp
