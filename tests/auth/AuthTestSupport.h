#pragma once

// Requests through the plugin manager for the tests of this folder: a
// command of the server's own making (with or without a session cookie) is
// cloned for the REST API and dispatched, as an in-process call is.

#include "http/HTTPCommand.h"
#include "http/SessionID.h"
#include "json/Elements.h"

#include <memory>
#include <string>

namespace authtest {

constexpr unsigned int MAX_USER_COUNT = 4;
constexpr const char* URI_PREFIX = "/test/api";
constexpr const char* VENDOR_DOMAIN = ".vendor.example";

struct Outcome {
    // The FastCGI connection of a request that came from a client, kept
    // until the command (destroyed first) has finished the request.
    std::shared_ptr<void> connection;
    http::HTTPCommand::HTTPStatus_ dispatched = http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    std::unique_ptr<http::HTTPCommand> command;

    http::HTTPCommand::HTTPStatus_ status() const { return command->getResponseStatus(); }
    const json::Object& body() const { return command->getResponseBody(); }
    // "status"[0]["code"] and ["description"] of the answer.
    std::uint64_t code() const;
    std::string description() const;
    // The session of the answer's Set-Cookie line, or "" without one.
    std::string cookieSession() const;
};

// A request of the server's own making; cookieText is a whole cookie text
// ("SESSIONID=<id>") or "" for none. The command is a clone: the plugin
// manager does not authenticate it.
Outcome dispatch(const std::string& verb, const std::string& uri, const json::Object& body = json::Object(),
                 const std::string& cookieText = std::string());
// A request as the front web server passes it, from the client's address
// (REMOTE_ADDR), through a real FastCGI connection; the plugin manager
// dispatches it as it dispatches a request of the web front.
Outcome dispatchFrom(const std::string& address, const std::string& verb, const std::string& uri,
                     const json::Object& body = json::Object(),
                     const std::string& cookieText = std::string());
std::string sessionCookie(const http::SessionID& session);

// A host login body.
json::Object hostLogin(const std::string& user, const std::string& password);

} // namespace authtest
