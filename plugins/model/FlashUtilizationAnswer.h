#pragma once

// The flash utilization of a controller (GET
// /controller/{controller_id}/flashUtilization), which the flash resource
// builds (plugins/flash/FlashUtilizationBuilder.h) and the families'
// flash-cache resources pass on as their own, asking it here through the
// builder they are handed:
//
//     json::Object answer;
//     if (model::flashUtilizationAnswer(*this, *getHTTPCommand(), params.controller(),
//                                       m_builders.flashUtilization, answer) != HTTP::HTTP_SUCCESS_OK) {
//         ...
//     }

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace model {

// The answer of `builder` into `answer` (emptied first) and its status, as
// the flash resource answers it for a request in `command`'s session, its
// own in-process requests made from `plugin`'s: `controller` is looked for on
// this server (the builder reads it out of range when this server has no
// such controller), the failures name the flash resource's path and what the
// builder lets escape is answered as the request core answers it.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
flashUtilizationAnswer(const BasePlugin& plugin, const http::HTTPCommand& command,
                       const ControllerId& controller, FamilyBuilder builder, json::Object& answer);

} // namespace model
} // namespace plugins
