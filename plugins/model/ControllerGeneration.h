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

#include "plugins/framework/ElementIds.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// The status readGeneration reports when the repository is missing.
constexpr int GENERATION_REPOSITORY_MISSING = static_cast<int>(support::Reply::REPOSITORY_MISSING_CODE);

// The generation of the controller. On success true with the generation in
// `generation`; on a failed command false with `status` the command's status
// and `generation` the command table's text for it; without a repository
// false with `status` GENERATION_REPOSITORY_MISSING and `generation` unchanged.
HUBREX_EXPORT bool readGeneration(ids::Controller controllerId, const std::string& serverId,
                                  const std::string& sessionId, std::string& generation, int& status);

// The same with a failed lookup answered on `reply` as the controller's
// resources answer it (Reply::resourceReservationError without a repository,
// otherwise Reply::commandFailureBadRequest with the command's text for
// `requestUri`); false once answered.
HUBREX_EXPORT bool lookUpGeneration(ids::Controller controllerId, const std::string& serverId,
                                    const std::string& sessionId, const std::string& requestUri,
                                    support::Reply& reply, std::string& generation);

// The family segment of the controller document, diagnostic document and
// configuration service ("BK" or "ZQ"), and of the firmware flash ("BK" or "GX3").
HUBREX_EXPORT std::string documentFamily(const std::string& generation);
HUBREX_EXPORT std::string flashFamily(const std::string& generation);

} // namespace model
} // namespace plugins
