#pragma once

// Plain HTTP requests to the server through nginx (libcurl, loopback only).

#include <string>
#include <vector>

namespace e2e {

struct HttpResponse {
    long status = 0; // 0 when no answer came
    std::string body;
    std::vector<std::string> headers;
    std::string error; // curl's text when the request failed

    // The value of the first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
    // "NAME=value" of the first Set-Cookie for that cookie name, ready for a
    // "Cookie: " request header; "" when the answer sets no such cookie.
    std::string cookie(const std::string& name = "SESSIONID") const;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    // How long the whole exchange may take: longer than nginx waits for the
    // application (fastcgi_read_timeout 90s), so that a slow answer on a
    // loaded machine reaches the test as nginx's 504, not as a lost request.
    long timeoutSeconds = 120;
    // The address the request is sent from ("" for the system's choice),
    // such as another loopback address for a second client.
    std::string localAddress;
    // An HTTPS server's certificate to trust (PEM); "" for the system's.
    std::string trustedCertificate;
};

HttpResponse send(const HttpRequest& request);

} // namespace e2e
