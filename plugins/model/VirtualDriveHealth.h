#pragma once

// The health of one virtual drive, native or foreign, from its state; the
// issues of a critical drive name its failed or offline member drives
// first, as the drive's member-drive list states them. The health resource
// answers it for POST .../health of type "VIRTUAL-DRIVE", and the
// virtual-drive documents state it as the "health" of a drive that is not
// optimal.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The health of virtual drive `drive` of r's controller (a foreign one: its
// state in the foreign configuration) into `response`; the HTTP status it
// answers. A question that names a number past the target ids is answered by
// its asker: the drive it names is not found.
HUBREX_EXPORT support::Reply::Status virtualDriveHealthStatus(const HealthRequest& r, ids::Target drive,
                                                              bool isForeign, json::Object& response);

// The virtual drive a document asks the health of.
struct VirtualDriveQuestion {
    std::string serverId;
    ids::Controller controller;
    std::string controllerText; // as the health path names it
    std::string session;
    std::string uri; // the drive's own URI
    std::uint8_t targetId = 0;
    bool foreign = false;
};

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/<controllerText>/health with the
// health question of a virtual-drive document ({"uri", "type":
// "VIRTUAL-DRIVE", "details": true, "deviceId": the target id as text,
// "isForeign"}), computed under the configured URI prefix: the answer's
// document. `table` null: the answer without a command table.
HUBREX_EXPORT json::Object virtualDriveHealthAnswer(const _COMMAND_HELPER_INFO* table,
                                                    const VirtualDriveQuestion& drive,
                                                    const support::RecommendedOperations& operations);

} // namespace model
} // namespace plugins
