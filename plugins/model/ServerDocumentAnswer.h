#pragma once

// The server document as GET /servers/{server_id} answers it, built in
// process by the server plugin's builder, which the resources of other
// folders may not include: the server plugin hands its builder over when its
// proxy is made, as the families hand over theirs (ControllerFamilyAnswers.h).
//
//     model::setServerDocumentBuilder(&ServerPlugin::serverDocument);
//     ...
//     json::Object document;
//     model::answerServerDocument({serverId, session, prefix + path}, document);

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The REST API of the document, as an escaped exception's log line names it.
HUBREX_EXPORT extern const char* const SERVER_DOCUMENT_API;

// The document asked for, and what it reads of the request that asks.
struct ServerDocumentTarget {
    std::string serverId; // "{server_id}" as the path gives it, not empty
    std::string session;
    std::string uri; // the document's request URI: its "self" link, and what its failures name
};

// Builds the document of `target` into `response` (empty at first) and
// answers its status.
using ServerDocumentBuilder = http::HTTPCommand::HTTPStatus_ (*)(const ServerDocumentTarget& target,
                                                                 json::Object& response);

HUBREX_EXPORT void setServerDocumentBuilder(ServerDocumentBuilder builder);

// The document's answer, status and body, as its own GET would give them:
// what the builder lets escape is answered as the request core answers it
// (plugins/support/EscapedAnswer.h), from the starting status 400 of a
// request made in process; without a builder 400 and an empty body.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerServerDocument(const ServerDocumentTarget& target,
                                                                  json::Object& response);

} // namespace model
} // namespace plugins
