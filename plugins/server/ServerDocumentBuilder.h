#pragma once

// The server document that GET /servers/{server_id} answers, for the
// resources of other folders that hold it (the server report): a builder
// header, the one kind of file of a family that another family may include
// (tests/layers/check-layers.sh).
//
//     json::Object document;
//     server::answerServerDocument({serverId, session, prefix + path}, document);

#include "plugins/model/ServerDocumentAnswer.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace server {

// The document's answer, status and body, as its own GET would give them:
// its failures are answered by status and nothing is thrown into the caller
// (the host facts are read without exceptions, the controller scan and the
// health are the command table's reads, which return statuses).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerServerDocument(const model::ServerDocumentTarget& target,
                                                                  json::Object& response);

} // namespace server
} // namespace plugins
