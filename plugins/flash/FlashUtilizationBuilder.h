#pragma once

// The flash utilization of a controller (GET
// /controller/{controller_id}/flashUtilization), which the families'
// flash-cache resources pass on as their own: a builder header, the one kind
// of file of a family that another family may include
// (tests/layers/check-layers.sh). The families answer with it through
// model::flashUtilizationAnswer (plugins/model/FlashUtilizationAnswer.h):
//
//     json::Object answer;
//     model::flashUtilizationAnswer(*this, *getHTTPCommand(), params.controller(), &flash::utilization,
//     answer);

#include "plugins/model/ControllerFamilyAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace flash {

// The route's document for `target`'s controller (out of range when this
// server has none), its failures naming `target.requestUri`; the documents
// it gathers are read by requests made from `plugin`'s.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ utilization(const BasePlugin& plugin,
                                                         const model::FamilyTarget& target,
                                                         const json::Object& request, json::Object& response);

} // namespace flash
} // namespace plugins
