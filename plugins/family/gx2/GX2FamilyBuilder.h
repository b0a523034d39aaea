#pragma once

// The answers of the GX2 family that other resources give as their own, for
// the ZQ family, which passes a GX2 controller on: a builder header, the one kind of file of a family
// that another family may include (tests/layers/check-layers.sh). Each
// builds into `response`, which may already hold what the caller wrote, and
// answers its status; its own in-process requests are made from `plugin`'s
// request. A caller answers with one through model::answerFamily or
// model::answerDocument, which answer what it lets escape.

#include "plugins/model/ControllerFamilyAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace gx2 {

// The configuration service.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                                  const model::FamilyTarget& target,
                                                                  const json::Object& request,
                                                                  json::Object& response);

} // namespace gx2
} // namespace plugins
