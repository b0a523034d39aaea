#pragma once

// The steps that the handlers of the drive-group and virtual-drive plugins
// are made of, each written once. A handler runs them in its own order:
//
//     support::Reply reply(response);
//     static const OpeningPolicy policy = model::elementOpening(PathValue::VirtualDrive);
//     HandlerTarget target;                                       // request URI, session, path values
//     if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) { // 400, 404 {69633},
//         return reply.status();                                                 // 500 {5057}
//     }
//     ...
//     if (status != 0) return model::commandFailure(reply, target, status); // 500 {code, text}
//     return reply.success();                                         // 200 {0, "success"}
//
// An exception that leaves the handler is answered by the request core
// (PluginException 500, InputException 400, each with its own code and
// message).

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// What every handler takes from its request before its own steps: the
// URI, session and server id, the command table and the path values of the
// opening (OpeningFrame.h).
using HandlerTarget = OpenedTarget;

// The request URI and session identifier of the command.
HUBREX_EXPORT HandlerTarget start(const http::HTTPCommand& command);

// The target of a resource built in process for the request at `uri`: its
// session and server id, nothing opened yet.
HUBREX_EXPORT HandlerTarget targetAt(const std::string& uri, const std::string& session,
                                     const std::string& serverId);

// The request URI without its query: the base of element URIs and links.
HUBREX_EXPORT std::string withoutQuery(const std::string& uri);

// Step 2 for the resources under "/controller/": the identifier of this
// server, the one the repository knows the local server by.
HUBREX_EXPORT std::string localServerId();

// Steps 2 to 7 for most handlers, the path values and the command table,
// are an opening (OpeningFrame.h): an empty "{server_id}" answers 400
// {69633}, a "{controller_id}" that is no controller index 404 {69633}, an
// element identifier (`which`) that is no decimal within 32 bits 404 {69633}
// (a virtual-drive id above 255 is refused by the resource itself,
// targetIdOf), no command table 500 {5057}.
//
//     static const model::OpeningPolicy policy = model::controllerOpening();
//     model::HandlerTarget target;
//     if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
//         return reply.status();
//     }
HUBREX_EXPORT OpeningPolicy controllerOpening();
HUBREX_EXPORT OpeningPolicy elementOpening(PathValue which);

// The target id of a virtual-drive identifier's value read within 32 bits;
// false above 255, which names no virtual drive: the handler answers as for
// one the controller does not have and sends nothing for the target the
// value would be cut down to.
HUBREX_EXPORT bool targetIdOf(std::uint32_t value, ids::Target& target);

// The library status of an element the controller does not have, answered
// through step 9 for one that is not there.
constexpr int ELEMENT_NOT_FOUND_STATUS = 12;

// Step 7: the repository's command table; missing answers 500 {5057} and
// gives nullptr.
HUBREX_EXPORT const _COMMAND_HELPER_INFO* commandTable(support::Reply& reply);

// Step 9: a failed command answers {the program status code that the
// repository maps the status to, its description for the request URI}, or
// {1, "failure"} when the repository maps it to nothing; 500.
HUBREX_EXPORT support::Reply::Status commandFailure(support::Reply& reply, const HandlerTarget& target,
                                                    int status);
// The same for the read of the element the path names: 404 when the
// controller says it is not there (Reply::pathElementReadFailure).
HUBREX_EXPORT support::Reply::Status pathElementReadFailure(support::Reply& reply,
                                                            const HandlerTarget& target, int status);
// The same answered 400 or 200, as the handlers that answer so.
HUBREX_EXPORT support::Reply::Status commandFailureBadRequest(support::Reply& reply,
                                                              const HandlerTarget& target, int status);
HUBREX_EXPORT support::Reply::Status commandFailureWithOk(support::Reply& reply, const HandlerTarget& target,
                                                          int status);

} // namespace model
} // namespace plugins
