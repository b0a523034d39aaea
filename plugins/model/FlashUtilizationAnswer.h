#pragma once

// The flash utilization of a controller (GET
// /controller/{controller_id}/flashUtilization), which the flash resource
// builds and the families' flash-cache resources pass on as their own. The
// builder lives in plugins/flash, which the families may not include: the
// flash resource's proxy hands it over, as the families hand theirs over
// (ControllerFamilyAnswers.h), and a family reaches it here:
//
//     json::Object answer;
//     if (model::flashUtilizationAnswer(*this, *getHTTPCommand(), params.controller(), answer) !=
//     HTTP::HTTP_SUCCESS_OK) {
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

// The builder reads the target's controller (out of range when this server
// has no such controller), session and request URI.
HUBREX_EXPORT void setFlashUtilizationBuilder(FamilyBuilder builder);

// The answer into `answer` (emptied first) and its status, as the flash
// resource answers it for a request in `command`'s session, its own
// in-process requests made from `plugin`'s: `controller` is
// looked for on this server, the failures name the flash resource's path and
// what the builder lets escape is answered as the request core answers it.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ flashUtilizationAnswer(const BasePlugin& plugin,
                                                                    const http::HTTPCommand& command,
                                                                    const ControllerId& controller,
                                                                    json::Object& answer);

} // namespace model
} // namespace plugins
