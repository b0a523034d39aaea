#pragma once

// What every drive-operation handler shares: the opening (access level,
// template values, command table, identifiers, in the order the handler
// takes them), the record reads whose failure answers the command-failure
// answer, and the common parts of an operation descriptor.
//
//     DriveRequest drive;
//     if (!openDriveRequest(host(), *getHTTPCommand(), params, Opening::Get, reply, drive)) {
//         return reply.status();
//     }
//     Bytes pd;
//     if (!readDrive(drive, reply, pd)) { return reply.status(); }
//
// A list of descriptors sets `reads` on its request: the reads below then
// answer from records read once for the list.
//     json::Object value = descriptorHead(drive);

#include "plugins/framework/BasePlugin.h"
#include "plugins/model/DriveContext.h"
#include "plugins/model/DriveProgress.h"
#include "plugins/physicaldisk/DriveNeighbours.h"
#include "plugins/support/Reply.h"

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace physicaldisk {

using Bytes = std::vector<std::uint8_t>;

class OperationReads;

// One drive request after its opening.
struct DriveRequest {
    // The request being answered (its URI prefix, session and access level)
    // and the host that judges its session, once the opening has run.
    const http::HTTPCommand* command = nullptr;
    const PluginHost* host = nullptr;
    const _COMMAND_HELPER_INFO* table = nullptr;
    std::string uri;
    std::string session;
    std::string serverId;
    std::string controllerText;
    std::string deviceText;
    // The drive's own URI (prefix, server, controller and drive as the path
    // gives them), once the opening has read the template values.
    std::string deviceUri;
    std::uint32_t controllerId = 0;
    std::uint16_t deviceId = 0;
    bool fullAccess = false;
    // The records kept for a list of descriptors; none: each read runs.
    OperationReads* reads = nullptr;
    // The other families' builders it answers with: the physical-drive
    // plugin's, or the real ones for a drive request opened elsewhere.
    DriveNeighbours neighbours;

    // With the kept records' memo, when there are kept records.
    HUBREX_EXPORT model::DriveContext context() const;
};

// The orders of the opening: a GET (any access level; template values, server
// id, repository, identifiers), a POST in the same order after the access
// check, and a POST that looks for the repository before the template values.
enum class Opening { Get, Post, PostRepositoryFirst };

// Runs the opening (the steps of plugins/model/OpeningFrame.h in the order's
// sequence), the caller's access as the row decided it; false after answering
// its failure (400 or 404 69633, 500 5057). A drive id above 65535 answers
// 404 69633.
HUBREX_EXPORT bool openDriveRequest(const PluginHost& host, const http::HTTPCommand& command,
                                    const RequestTarget& params, Opening order, support::Reply& reply,
                                    DriveRequest& drive);

// The opening, then the drive's record; false after answering a failure.
HUBREX_EXPORT bool openDriveRecord(const PluginHost& host, const http::HTTPCommand& command,
                                   const RequestTarget& params, Opening order, support::Reply& reply,
                                   DriveRequest& drive, Bytes& pdInfo);

// False after answering the command-failure answer for a non-zero status.
HUBREX_EXPORT bool commandSucceeded(const DriveRequest& drive, support::Reply& reply, int status);

// The record reads of the drive handlers; false after answering a failure.
HUBREX_EXPORT bool readDrive(const DriveRequest& drive, support::Reply& reply, Bytes& pdInfo);
HUBREX_EXPORT bool readDriveById(const DriveRequest& drive, std::uint16_t deviceId, support::Reply& reply,
                                 Bytes& pdInfo);
HUBREX_EXPORT bool readController(const DriveRequest& drive, support::Reply& reply, Bytes& ctrlInfo);
HUBREX_EXPORT bool readProgress(const DriveRequest& drive, support::Reply& reply, Bytes& pdProgress);
// The controller's and the drive's records, in this order.
HUBREX_EXPORT bool readRecords(const DriveRequest& drive, support::Reply& reply, Bytes& ctrlInfo,
                               Bytes& pdInfo);

// As controllerGeneration and isSoftwareRaidController (ControllerKind.h),
// over the kept records when there are.
HUBREX_EXPORT bool readGeneration(const DriveRequest& drive, std::string& name);
HUBREX_EXPORT bool softwareRaid(const DriveRequest& drive);

inline drovex::ConstRecord view(const Bytes& bytes)
{
    return drovex::ConstRecord(bytes.data(), bytes.size());
}

// The URI of a drive of the request's controller: the configured prefix,
// the server and controller texts of the path and `deviceText`.
HUBREX_EXPORT std::string driveUri(const DriveRequest& drive, const std::string& deviceText);

// "self" {the request URI, "OPERATION"} and "upon" {the drive's URI,
// "PHYSICAL-DEVICE"} of a descriptor.
HUBREX_EXPORT json::Object descriptorHead(const DriveRequest& drive);
// "type", "subType" "NONE" and "action" of a descriptor's "properties".
HUBREX_EXPORT json::Object operationProperties(const char* type, const std::vector<const char*>& actions);
HUBREX_EXPORT json::Array booleans(const std::vector<bool>& values);

// Answers 200 with the success status, then "value", moved out of `value`.
HUBREX_EXPORT support::Reply::Status answerDescriptor(support::Reply& reply, json::Object& response,
                                                      json::Object& value);

// "START", "STOP", "PAUSE", "RESUME".
HUBREX_EXPORT const std::vector<const char*>& fourActions();

// The state of a background operation as a row of its descriptor table.
struct RunRow {
    const char* state;         // "ONGOING", "PAUSED" or "NOT-RUNNING"
    std::vector<bool> allowed; // one per action, for a session with full access
    bool progress;             // "isProgressAvailable"
};

// Whether the row allows `action`, one of fourActions().
HUBREX_EXPORT bool rowAllows(const RunRow& row, const std::string& action);

// A progress routine of DriveProgress.h.
using ProgressRoutine = void (*)(json::Object&, const drovex::ConstRecord&, bool,
                                 const model::ProgressClock&);

// For a row that shows progress: reads the drive's progress record (false
// after answering a failed read) and fills `progress` with `routine`, the
// controller's point-in-time flag taken from `ctrlInfo`. Nothing for a row
// without progress.
HUBREX_EXPORT bool rowProgress(const DriveRequest& drive, support::Reply& reply, const RunRow& row,
                               const Bytes& ctrlInfo, ProgressRoutine routine, json::Object& progress);

// A drive command that takes the drive id and its sequence number.
using DriveCommand = int (*)(std::uint32_t, std::uint16_t, std::uint16_t, const char*, const char*);
// The command of `action` among the operation's (action, command) pairs;
// null for an action the operation does not take.
HUBREX_EXPORT DriveCommand commandOf(const std::string& action,
                                     const std::vector<std::pair<const char*, DriveCommand>>& commands);
// Sends `command` for the drive with the sequence number of its record
// `pdInfo` and answers its result (answerResult).
HUBREX_EXPORT support::Reply::Status sendDriveCommand(const DriveRequest& drive, support::Reply& reply,
                                                      const Bytes& pdInfo, DriveCommand command);
// 200 {0, "success"} for 0, the command-failure answer for a status.
HUBREX_EXPORT support::Reply::Status answerResult(const DriveRequest& drive, support::Reply& reply,
                                                  int result);

// "state", "isProgressAvailable", "isAllowed" (all false without full
// access), "isRebootRequired" and, with `progress`, "progress", in this order.
HUBREX_EXPORT void writeRunState(json::Object& properties, const RunRow& row, bool fullAccess,
                                 const json::Object* progress);

// "isRebootRequired" (one false per entry of `allowed`), "isProgressAvailable"
// false, "state" "NONE" and "isAllowed" (`allowed`), in this order: the
// properties of an operation that reports no state.
HUBREX_EXPORT void writeNoneState(json::Object& properties, const std::vector<bool>& allowed);

// Writes the row into `properties` (writeRunState), moves "properties" into
// `value`, and answers the descriptor (answerDescriptor).
HUBREX_EXPORT support::Reply::Status answerRunDescriptor(support::Reply& reply, json::Object& response,
                                                         json::Object& value, json::Object& properties,
                                                         const RunRow& row, bool fullAccess,
                                                         const json::Object& progress);

// The request's "action" as a text, "" when it is missing or no text.
HUBREX_EXPORT std::string actionOf(const json::Object& request);

// Either partition flag of the logical drives that use the drive
// (checkEPDLDPartitions: a drive that cannot be examined holds data).
HUBREX_EXPORT bool holdsPartitions(const DriveRequest& drive);

// Logs the exception that ended a handler.
HUBREX_EXPORT void logHandlerFailure(const char* handler, const char* what);

// Runs a handler's body; any exception answers 500 {1, "failure"}.
template <class Body> support::Reply::Status guardAll(support::Reply& reply, const char* handler, Body&& body)
{
    // Each descriptor of a drive's operation list runs through it too (DriveDescriptors): one that throws
    // is left out of the list, and the others are listed.
    try {
        return body();
    } catch (const std::exception& error) {
        logHandlerFailure(handler, error.what());
    } catch (...) {
        logHandlerFailure(handler, "unknown exception");
    }
    return reply.internalFailure();
}

} // namespace physicaldisk
} // namespace plugins
