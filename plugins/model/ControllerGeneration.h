#pragma once

// The generation of a controller and the family whose answers the generic
// controller resources give for it. The generic controller plugin, the
// controller list and the simple virtual-drive creation all pick the family
// here:
//
//   generation "BK"                      -> the "BK" family
//   any other (GX2, GX3, ZQ, YGV, empty) -> the "ZQ" family
//
// A controller that supports no virtual drives (maxLDs 0) is "ZQ" whatever
// its generation name.
//
//     std::string generation;
//     if (!model::lookUpGeneration(controllerId, serverId, session, uri, reply, generation)) {
//         return reply.status();
//     }
//     const std::string family = model::documentFamily(generation);

#include "plugins/framework/RequestTarget.h"
#include "plugins/support/Reply.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {

class BasePlugin;

namespace model {

// The status readGeneration reports when the repository is missing.
constexpr int GENERATION_REPOSITORY_MISSING = static_cast<int>(support::Reply::REPOSITORY_MISSING_CODE);

// The generation of the controller. On success true with the generation in
// `generation`; on a failed command false with `status` the command's status
// and `generation` the command table's text for it; without a repository
// false with `status` GENERATION_REPOSITORY_MISSING and `generation` unchanged.
HUBREX_EXPORT bool readGeneration(std::uint16_t controllerId, const std::string& serverId,
                                  const std::string& sessionId, std::string& generation, int& status);

// The same with a failed lookup answered on `reply` as the controller's
// resources answer it (Reply::resourceReservationError without a repository,
// otherwise Reply::commandFailureBadRequest with the command's text for
// `requestUri`); false once answered.
HUBREX_EXPORT bool lookUpGeneration(std::uint16_t controllerId, const std::string& serverId,
                                    const std::string& sessionId, const std::string& requestUri,
                                    support::Reply& reply, std::string& generation);

// The family segment of the controller document, diagnostic document and
// configuration service ("BK" or "ZQ"), and of the firmware flash ("BK" or "GX3").
HUBREX_EXPORT std::string documentFamily(const std::string& generation);
HUBREX_EXPORT std::string flashFamily(const std::string& generation);

// GET /servers/{server_id}/controllers/{controller_id}/configurationservice
// once its path values are read: the configuration service of the
// controller's family, its failures naming the family's own path of it. A
// failed generation lookup names `requestUri`. The session and cookie are
// `command`'s.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerConfigurationService(const BasePlugin& plugin, const http::HTTPCommand& command,
                           const std::string& serverId, const ControllerId& controller,
                           const std::string& requestUri, const json::Object& request,
                           json::Object& response);

} // namespace model
} // namespace plugins
