#pragma once

// The answers of the ZQ family that other resources give as their own, for
// the generic controller resources (plugins/controller/ControllerFamilies.h): a builder header, the one kind
// of file of a family that another family may include (tests/layers/check-layers.sh). Each builds into
// `response`, which may already hold what the caller wrote, and answers its status; its own in-process
// requests are made from `plugin`'s request. A caller answers with one through model::answerFamily or
// model::answerDocument, which answer what it lets escape.

#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace zq {

// The controller document (plugins/model/ControllerDocuments.h).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
document(const BasePlugin& plugin, const model::DocumentTarget& target, json::Object& response);

// The diagnostic document.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin,
                                                        const model::FamilyTarget& target,
                                                        const json::Object& request, json::Object& response);

// The configuration service.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                                  const model::FamilyTarget& target,
                                                                  const json::Object& request,
                                                                  json::Object& response);

} // namespace zq
} // namespace plugins
