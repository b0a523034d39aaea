#pragma once

// The frame every handler of the virtual-drive operations runs in (the
// POSTs' rows grant full access only, checked before the handler: a session
// below it answers 403 {5062} before anything else):
//
//   1. entry log line
//   2. (the access, above)
//   3. the request URI and the template values
//   4. an empty "{server_id}" answers 400 {69633, "Schema validation error"}
//   5. "{controller_id}" or "{virtualdrive_id}" empty or not decimal digits
//      answers 404 {69633}; so does a controller id above 65535 or a
//      virtual-drive id above 255, which the command table's controller
//      index and the controller's 8-bit target id cannot name (the policy may
//      answer 5002 "Invalid URI Parameter" instead)
//   6. no command table answers 500 {5057, "Repository Not Initialized"}
//   7. the handler's own steps; a failed command answers through
//      VirtualDriveRequest::commandFailure
//
// Steps 4 to 6 are those of the opening frame (plugins/model/OpeningFrame.h).
// The frame answers no exception: the handlers answer their failures by
// status (the command table returns statuses), and what would leave one is
// answered by the request core.

#include "plugins/framework/BasePlugin.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/Reply.h"

#include <cstdint>
#include <functional>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace vdops {

using Status = http::HTTPCommand::HTTPStatus_;

class KeptReads;

// What the frame hands a handler's own steps.
struct VirtualDriveRequest {
    model::HandlerTarget target; // request URI, session, server id, table
    std::string controllerText;  // "{controller_id}" as it came
    std::string driveText;       // "{virtualdrive_id}" as it came
    ids::Controller controllerId;
    ids::Target targetId; // "{virtualdrive_id}"
    bool fullAccess = false;
    // The records kept for a list of descriptors; none: each read runs.
    KeptReads* reads = nullptr;

    const _COMMAND_HELPER_INFO& table() const { return *target.table; }
    const char* server() const { return target.serverId.c_str(); }
    const char* session() const { return target.session.c_str(); }
    // 500 {the mapped code of `status` (1 when unmapped), its description}.
    Status commandFailure(support::Reply& reply, int status) const;
};

// What a bad identifier answers: {69633, "Schema validation error"} or
// {5002, "Invalid URI Parameter"}, with the frame's HTTP statuses.
enum class BadIdentifier { SCHEMA, INVALID_URI_PARAMETER };

struct FramePolicy {
    const char* entryLog; // the handler's qualified name
    BadIdentifier badIdentifier = BadIdentifier::SCHEMA;
};

using FrameBody = std::function<Status(const VirtualDriveRequest& request, support::Reply& reply)>;

// The caller's access is the one the row decided (params.access()).
HUBREX_EXPORT Status runFrame(const http::HTTPCommand& command, const FramePolicy& policy,
                              const RequestTarget& params, json::Object& response, const FrameBody& body);
// The same for request URI `uri` (a list's element), its template values
// and the caller's access `params`, the session of `command`.
HUBREX_EXPORT Status runFrameAt(const http::HTTPCommand& command, const std::string& uri,
                                const FramePolicy& policy, const RequestTarget& params,
                                json::Object& response, const FrameBody& body);

} // namespace vdops
} // namespace plugins
