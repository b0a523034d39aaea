#pragma once

// One request through a real FastCGI connection into an FCGIHTTPCommand:
//
//     testhttp::CommandExchange exchange(endpoint, {{"REQUEST_METHOD", "GET"}, ...}, body, "/rest");
//     exchange.command->...;
//     testhttp::FastCGIReply reply = exchange.answer();   // sendResponse, then what the client got

#include "http/FCGIHTTPCommand.h"
#include "http/FastCGIEndpoint.h"

#include <future>
#include <memory>
#include <string>

namespace testhttp {

// The usual parameters of a request as the front web server passes them.
CgiParameters requestParameters(const std::string& method, const std::string& documentUri,
                                const std::string& body = std::string(), const CgiParameters& extra = {});

struct CommandExchange {
    CommandExchange(FastCGIEndpoint& endpoint, const CgiParameters& parameters, const std::string& body,
                    const std::string& uriPrefix);

    // Sends the command's answer and returns what the client received.
    FastCGIReply answer();
    // Deletes the command without an answer and returns what the client received.
    FastCGIReply drop();

    // The reply is declared first so that the command, destroyed first,
    // finishes the request before the client thread is waited for.
    std::future<FastCGIReply> reply;
    std::unique_ptr<http::FCGIHTTPCommand> command;
};

} // namespace testhttp
