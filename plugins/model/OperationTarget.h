#pragma once

// The frame that the drive-group operation handlers share: what they take
// from the request path, the array scan and the lookup of a drive group in
// it and the controller list (the first virtual drive of a drive group is
// plugins/logicaldrive/VirtualDriveListBuilder.h's).
//
//     static const model::OpeningPolicy policy = model::driveGroupOpening(
//         {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Element},
//         &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
//     model::OperationTarget t;
//     if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) return reply.status();
//     ...
//     const json::Object scan = model::readScan(t);
//     json::Object entry;
//     model::findByName(model::driveGroupsOf(scan), t.driveGroupId, 32, entry);

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/support/Reply.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct OperationTarget {
    std::string serverId;       // "{server_id}" as it came
    std::string driveGroupText; // "{drivegroup_id}" as it came
    ControllerId controller;    // "{controller_id}" as read; its text() as it came
    DriveGroupId driveGroup;    // "{drivegroup_id}" as read
    // The values of the texts when they are decimal digits that fit a
    // controller index and a drive-group number; -1 (no controller, no drive
    // group) otherwise, so that no text is cut down to another element's.
    int controllerId = -1;
    int driveGroupId = -1;
    std::string session;
    std::string requestUri; // the path as received, the URI prefix included
    bool fullAccess = false;
    const _COMMAND_HELPER_INFO* table = nullptr;
};

// How a descriptor is asked for: its "self" URI, and the scan document when
// the operations list already holds one (null: the descriptor reads it).
// The request body never stands in for the scan.
struct DescriptorCall {
    std::string selfUri;
    const json::Object* scan = nullptr;
};

// The opening of a drive-group operation: the template values, the session,
// the caller's access as the row decided it and the request URI, after the
// policy's steps (OpeningFrame.h); false once a step answered. A decimal
// controller index past 16 bits or one this server does not have answers
// 404 {69633} after the steps, whatever the policy reads.
HUBREX_EXPORT bool readTarget(const http::HTTPCommand& command, const RequestTarget& params,
                              const OpeningPolicy& policy, support::Reply& reply, OperationTarget& target);

// The policy of the drive-group operations: the controller and drive-group
// identifiers are asked for decimal digits only (a value past its range
// reads as no element, -1, in the target), both answering `badId`.
HUBREX_EXPORT OpeningPolicy driveGroupOpening(std::vector<OpeningStep> steps,
                                              support::Reply::Answer badServer, support::Reply::Answer badId);

// The value of a text as C's atoi reads it, without its overflow.
HUBREX_EXPORT int leadingDecimal(const std::string& text);

// The array scan of the controller as GET
// /servers/<server>/controller/<controller>/arrayhelper answers it
// (model::arrayHelperAnswer); `scanStatus` receives that answer's
// status when given.
HUBREX_EXPORT json::Object readScan(const OperationTarget& target,
                                    http::HTTPCommand::HTTPStatus_* scanStatus = nullptr);

// F7: false only when the controller's generation name reads and is not "BK"
// (a name that cannot be read lets the handler go on).
HUBREX_EXPORT bool isBkOrUnknown(const OperationTarget& target);

// The generation name reads and is "BK".
HUBREX_EXPORT bool isBk(const OperationTarget& target);

// `uri` up to the first `tail` in it (the whole of it when `tail` is missing).
HUBREX_EXPORT std::string cutAt(const std::string& uri, const std::string& tail);

// The first scan entry whose "displayValue" equals `text` exactly.
HUBREX_EXPORT bool findByDisplayValue(const json::Object& scan, const std::string& text, json::Object& entry);

// Slot 0: whether the server lists the controller the text's leading digits
// name (the status is not examined).
HUBREX_EXPORT bool controllerListed(const OperationTarget& target);

// <uri prefix>/servers/<server>/controllers/<controller>/driveGroups/<drive group>, texts as they came.
HUBREX_EXPORT std::string driveGroupUri(const OperationTarget& target);

// The controller's information record into `info`; false, with the command's
// failure answered at `uri`, when the controller does not give it.
HUBREX_EXPORT bool readControllerInfo(const OperationTarget& target, const std::string& uri,
                                      support::Reply& reply, std::vector<std::uint8_t>& info);

} // namespace model
} // namespace plugins
