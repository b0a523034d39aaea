#pragma once

// The controller document that GET /servers/{server_id}/controllers/{controller_id}
// answers, built in process by the builder of the controller's family. The
// builders live in the families' own folders and are declared in their
// builder headers (plugins/family/bk/BKFamilyBuilder.h, ...); the generic
// controller resources pick them from a table of the families
// (plugins/controller/ControllerFamilies.h). The controller's own GET
// answers through answerDocument, and a list of controllers builds each
// entry through buildDocument, both without a request.
//
//     json::Object document;
//     if (model::buildDocument(&bk::document, *this, target, document) ==
//     http::HTTPCommand::HTTP_SUCCESS_OK)

#include "plugins/framework/ElementIds.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugins {

class BasePlugin;

namespace model {

// The controller whose document is asked for, and the session and URI
// prefix of the request that asks.
struct DocumentTarget {
    std::string serverId;
    ids::Controller controllerId;
    std::string session;
    std::string uriPrefix;
    // The controller id as the request's path gave it ("007"), which the
    // document's URIs and display id repeat; its decimal text when empty.
    std::string controllerText;
    // The URI that the document's failures name; the controller's own URI
    // when empty.
    std::string requestUri;
    // 0: the document's "value" is built as a tree, for a caller that reads
    // it; else it is written as text for that depth (1 for the answer's own
    // member, 2 for an entry of a list that writes its entries ahead).
    int valueTextDepth = 0;
    // The health-spec file as the request read it for the documents of a
    // list, which then state their health from one reading; null: each
    // document reads it.
    std::shared_ptr<const json::Object> healthSpec;
};

// Builds the document of `target` into `response` (empty at first) and
// answers its status; the document's own in-process requests are made from
// `plugin`'s request.
using DocumentBuilder = http::HTTPCommand::HTTPStatus_ (*)(const BasePlugin& plugin,
                                                           const DocumentTarget& target,
                                                           json::Object& response);

// The document of `target` by `builder` as the controller's own GET answers
// it: its status, 404 without a builder. What the builder lets escape is left
// to the request core.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerDocument(DocumentBuilder builder, const BasePlugin& plugin,
                                                            const DocumentTarget& target,
                                                            json::Object& response);

// The same for an entry of a list. What the builder lets escape, the
// server's own fault (the builders answer their failures by status), fails
// this document alone with 500 (logged).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ buildDocument(DocumentBuilder builder, const BasePlugin& plugin,
                                                           const DocumentTarget& target,
                                                           json::Object& response);

} // namespace model
} // namespace plugins
