#pragma once

// The common frame of the controller operation handlers. Every handler of
// ControllerOperationsPlugin runs its own work inside runFrame, and states
// once, in a FramePolicy, how its frame differs from the others: whether it
// logs its entry, which of the four checks it makes and in which order, what
// a bad controller id answers and what a failed command answers. The
// frame answers no exception: what leaves the handler is answered by the
// request core.
//
//     static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getFoo",
//                                        {FrameCheck::Server, FrameCheck::Table,
//                                         FrameCheck::Controller}};
//     return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
//         ...
//         if (status != 0) return r.commandFailure(reply, status);
//         return reply.success();
//     });
//
// The access is the route row's (RouteTable.h), checked before the handler.
// The checks are the steps of the opening frame (plugins/model/OpeningFrame.h):
//   Server      an empty "{server_id}"          400 {69633, "Schema validation error"}
//   Table       no command table                500 {5057, "Repository Not Initialized"}
//   Controller  "{controller_id}" empty or not  404 {69633, ...} (or the policy's answer)
//               decimal digits within 16 bits

#include "plugins/framework/BasePlugin.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/support/Reply.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace ctrlops {

using Status = http::HTTPCommand::HTTPStatus_;

// The checks, as the steps of the opening frame (Server, Table, Controller).
using FrameCheck = model::OpeningStep;

using CommandFailed = Status (support::Reply::*)(int libraryStatus, const std::string& errorText,
                                                 const std::string& requestUri);

struct FramePolicy {
    // The qualified name logged at the function-entry level; null: no entry log.
    const char* entryLog;
    std::vector<FrameCheck> checks;
    // What a bad "{controller_id}" answers: 404 {69633}, or the policy's
    // own (400 {69633}, 400 {69637, "failure"}).
    support::Reply::Answer badController = &support::Reply::schemaValidationErrorNotFound;
    // The catalogue's answer to a failed command (Reply::commandFailure, 500,
    // or commandFailureBadRequest).
    CommandFailed commandFailed = &support::Reply::commandFailure;
};

// What the frame hands the handler's own work.
struct FrameRequest {
    std::string serverId;       // "{server_id}" as it came
    std::string controllerText; // "{controller_id}" as it came
    ids::Controller controllerId;
    std::string sessionId;
    std::string requestUri; // for "self" and the descriptions of failures
    bool fullAccess = false;
    const _COMMAND_HELPER_INFO* table = nullptr; // set once Table passed
    CommandFailed commandFailed = &support::Reply::commandFailure;

    // The command-failure answer of a command's status (the request URI as details).
    Status commandFailure(support::Reply& reply, int status) const;
    // The same with other details (the configuration descriptor's TORVANE form).
    Status commandFailure(support::Reply& reply, int status, const std::string& details) const;
    // 200 with success and a second entry for the command's status (116: the
    // change needs a reboot): its code and description as a failure's.
    Status successNeedingReboot(support::Reply& reply, int status) const;
    // <uri prefix>/servers/<server id>/controllers/<controller id>, both ids as they came.
    std::string controllerUri() const;
};

using FrameBody = std::function<Status(const FrameRequest& request, support::Reply& reply)>;

// Runs the policy's checks and then `body`; the first check that fails
// answers. The caller's access is the one the row decided (params.access()).
Status runFrame(const http::HTTPCommand& command, const FramePolicy& policy, const RequestTarget& params,
                json::Object& response, const FrameBody& body);

} // namespace ctrlops
} // namespace plugins
