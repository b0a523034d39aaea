/*
 * Builds the CGI parameters of a request and drives it through an endpoint into a command. The
 * constructor starts the client, accepts its request and hands it to a new command. Then answer()
 * or drop() ends the request before it waits on the reply; the future yields its value once, so an
 * exchange takes one such call.
 */
#include "http/CommandExchange.h"

#include <stdexcept>

namespace testhttp {

CgiParameters requestParameters(const std::string& method, const std::string& documentUri,
                                const std::string& body, const CgiParameters& extra)
{
    CgiParameters parameters = {
        {"REQUEST_METHOD", method},
        {"DOCUMENT_URI", documentUri},
        {"REQUEST_URI", documentUri},
        {"SERVER_PROTOCOL", "HTTP/1.1"},
    };
    if (!body.empty()) {
        parameters.push_back({"CONTENT_LENGTH", std::to_string(body.size())});
    }
    parameters.insert(parameters.end(), extra.begin(), extra.end());
    return parameters;
}

CommandExchange::CommandExchange(FastCGIEndpoint& endpoint, const CgiParameters& parameters,
                                 const std::string& body, const std::string& uriPrefix)
    : reply(endpoint.send(parameters, body))
{
    FCGX_Request* request = endpoint.accept();
    if (request == nullptr) {
        throw std::runtime_error("FCGX_Accept_r failed");
    }
    try {
        command.reset(http::FCGIHTTPCommand::create(request, uriPrefix));
    } catch (...) {
        // No command holds the request yet, so it is ended here; otherwise the client would be
        // left waiting for an answer.
        finishAndFree(request);
        throw;
    }
}

FastCGIReply CommandExchange::answer()
{
    command->sendResponse();
    return reply.get();
}

FastCGIReply CommandExchange::drop()
{
    command.reset();
    return reply.get();
}

} // namespace testhttp
