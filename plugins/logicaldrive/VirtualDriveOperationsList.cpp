// The first operations list of a virtual drive ("operations1"): seven
// operation descriptors built in process by the virtual-drive operations
// (plugins/virtualdriveoperations/VirtualDriveOperationsBuilder.h) over
// records read once for the list.
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"
#include "plugins/model/HandlerSteps.h"

#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperationLists.h"
#include "plugins/support/PathValues.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsBuilder.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <chrono>
#include <memory>
#include <utility>

namespace plugins {

using JC = constants::JsonConstants;

namespace {

// One entry of the list: the name handed to descriptor() and the text its time is logged with.
struct Row {
    const char* operation;
    bool softwareRaidToo; // also read on a software-RAID controller
    // A format pattern whose %1% takes the seconds spent on the row.
    const char* timing;
};

// The order here is the order of the answer's array. On a software-RAID controller ERASE, TORVANE
// and EXPANSION drop out, which leaves four of the seven rows.
const Row ROWS[] = {
    {"DELETE", true, "@@@@ Time taken for VirtualDrive DELETE:  = %1%"},
    {"ERASE", false, "@@@@ Time taken for VirtualDrive ERASE:  = %1%"},
    {"LOCATE", true, "@@@@ Time taken for VirtualDrive LOCATE:  = %1%"},
    {"CONSISTENCY-CHECK", true, "@@@@ Time taken for VirtualDrive CC:  = %1%"},
    {"INITIALIZATION", true, "@@@@ Time taken for VirtualDrive INIT:  = %1%"},
    {"TORVANE", false, "@@@@ Time taken for TORVANE:  = %1%"},
    {"EXPANSION", false, "@@@@ Time taken for EXPANSION:  = %1%"},
};

// The steady clock does not follow changes of the system time, so a span cannot come out negative.
// Fractions are kept: 250 ms gives 0.25.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Once the target is open the request succeeds: a row whose descriptor is not answered with
// HTTP_SUCCESS_OK is left out and the loop goes on, so the count may be below the number of rows.
LogicalDrivesPlugin::Status LogicalDrivesPlugin::getLogicalDriveOperations(const RequestTarget& params,
                                                                           const json::Object& /*request*/,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // Built on the first request and shared by the later ones.
    static const model::OpeningPolicy policy = model::controllerOpening();
    model::HandlerTarget target;
    // On refusal the answer is already on `reply`; `target` is to be read only after this has
    // succeeded.
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = target.controllerText;
    const std::string& driveText = params.virtualDrive().text();
    const bool softwareRaid =
        model::MaintenancePredicates(*target.table, target.controllerId, target.serverId, target.session)
            .softwareRaid();
    const auto start = std::chrono::steady_clock::now();
    json::Array operations;
    // Each descriptor as its own GET answers it, under the path of the
    // template values (nothing of the request's query reaches it).
    const std::unique_ptr<model::VirtualDriveOperations> descriptors =
        vdops::controllerVirtualDriveOperations(*this, *getHTTPCommand(),
                                                {target.serverId, controllerText, params.access()});
    for (const Row& row : ROWS) {
        const auto rowStart = std::chrono::steady_clock::now();
        // Skipped ahead of the descriptor call, so nothing is built and no time is logged for such
        // a row.
        if (!row.softwareRaidToo && softwareRaid) {
            continue;
        }
        // A fresh object per row, so no member of the previous descriptor can show up in this one.
        json::Object answer;
        // Without descriptors the rows are passed over one by one and the answer is a count of 0
        // with an empty array.
        if (descriptors &&
            descriptors->descriptor(driveText, row.operation, answer) == http::HTTPCommand::HTTP_SUCCESS_OK) {
            const auto value = answer.Find(JC::VALUE);
            // A successful descriptor without a value member still takes its place, as a
            // default-made element, and is counted.
            operations.Insert(value != answer.end() ? std::move(value->element) : json::UnknownElement());
        }
        utils::formatted_log_t(utils::DEBUG, row.timing) % secondsSince(rowStart);
    }
    const Status answer = reply.success();
    // Taken before the move below, after which the size of `operations` can no longer be relied
    // on.
    response[JC::COUNT] = json::Number(static_cast<double>(operations.Size()));
    response[JC::OPERATIONS] = std::move(operations);
    utils::formatted_log_t(utils::DEBUG, "@@@@ Time taken for VirtualDrive Operations:  = %1%") %
        secondsSince(start);
    return answer;
}

} // namespace plugins
