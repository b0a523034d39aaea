// The operations list: the descriptors of every operation of one virtual
// drive, gathered by running the operations' own bodies in turn over one
// set of kept records.
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/virtualdriveoperations/KeptReads.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <chrono>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// One operation of the list. The type serves twice: as the last segment of the element's URI and
// as the key that descriptorBody looks up, so it must equal the operation's name in both places.
struct Row {
    const char* type;
    vdops::DescriptorBody body;
    bool softwareRaidToo; // also gathered on a software-RAID controller
    // Log format that receives one value, the seconds the row took, so it needs exactly one %1%.
    const char* timing;
};

// The order here is the order of the elements in the answer. Six of the ten rows are also gathered
// on a software-RAID controller; ERASE, TORVANE, EXPANSION and HIDE are not.
// BACKGROUND-CONSISTENCY-CHECK is answered by the background initialization's body.
const Row ROWS[] = {
    {"DELETE", &vdops::deleteDescriptor, true, "@@@@ Time taken for VirtualDrive DELETE:  = %1%"},
    {"ERASE", &vdops::eraseDescriptor, false, "@@@@ Time taken for VirtualDrive ERASE:  = %1%"},
    {"LOCATE", &vdops::locateDescriptor, true, "@@@@ Time taken for VirtualDrive LOCATE:  = %1%"},
    {"CONSISTENCY-CHECK", &vdops::consistencyCheckDescriptor, true,
     "@@@@ Time taken for VirtualDrive CC:  = %1%"},
    {"INITIALIZATION", &vdops::initializationDescriptor, true,
     "@@@@ Time taken for VirtualDrive INIT:  = %1%"},
    {"BACKGROUND-CONSISTENCY-CHECK", &vdops::backgroundInitializationDescriptor, true,
     "@@@@ Time taken for VirtualDrive BG INIT:  = %1%"},
    {"TORVANE", &vdops::torvaneDescriptor, false, "@@@@ Time taken for TORVANE:  = %1%"},
    {"EXPANSION", &vdops::expansionDescriptor, false, "@@@@ Time taken for EXPANSION:  = %1%"},
    {"MODIFY", &vdops::modifyDescriptor, true, "@@@@ Time taken for MODIFY :  = %1%"},
    {"HIDE", &vdops::hideDescriptor, false, "@@@@ Time taken for VD Hide :  = %1%"},
};

// The URI prefix and the drive's operations path, from the template values:
// never from the request URI, whose query would end up inside the
// descriptors' URIs.
std::string operationsUri(const VirtualDriveRequest& r)
{
    return utils::Preferences::get_instance()->get_uri_prefix() +
           support::childPath({"servers", r.target.serverId, "controllers", r.controllerText, "virtualdrives",
                               r.driveText, "operations"});
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock does not follow changes of the system time, so a measured duration cannot
    // turn negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

namespace vdops {

// The comparison is exact, including case. An unknown type gives nullptr, which the caller has to
// test before it calls the result.
DescriptorBody descriptorBody(const std::string& type)
{
    for (const Row& row : ROWS) {
        if (type == row.type) {
            return row.body;
        }
    }
    return nullptr;
}

// Checks the drive first, then runs the row bodies one after another and collects their values.
// Only the two checks before the loop can fail the request as a whole; a row that fails is left
// out.
Status answerOperations(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ldInfo;
    const int status = readLdInfo(r, ldInfo);
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    // A drive with this flag is answered as not found, before any row runs.
    if (drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(drovex::ldinfo::kIsEpd) != 0) {
        return reply.elementNotFoundBadRequest("Logical Drive");
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string base = operationsUri(r) + "/";
    json::Array values;
    // Scratch document for the rows. Their answers and their errors are written here, so a failing
    // row does not leave its error in the response.
    json::Object work;
    // A copy, because each row needs its own URI while r is const. The copy carries the same reads
    // pointer, so all rows work on one set of kept records.
    VirtualDriveRequest element = r;
    for (const Row& row : ROWS) {
        const auto rowStart = std::chrono::steady_clock::now();
        // The controller is asked only for rows that exclude software RAID. A skipped row leaves
        // the loop body here and logs no time.
        if (!row.softwareRaidToo && softwareRaidController(r)) {
            continue;
        }
        // The bodies build their descriptors from this URI: for the LOCATE row it ends in
        // "operations/LOCATE", as if that operation had been requested itself.
        element.target.uri = base + row.type;
        support::Reply rowReply(work);
        const Status answered = row.body(element, rowReply, work);
        // Any other status drops the row without a trace in the answer, so the list may hold fewer
        // elements than there are rows.
        if (answered == http::HTTPCommand::HTTP_SUCCESS_OK) {
            // The value is moved out of the scratch document, which the next row then fills again.
            values.Insert(std::move(work[JC::VALUE]));
        }
        utils::formatted_log_t(utils::DEBUG, row.timing) % secondsSince(rowStart);
    }
    const Status answer = reply.success();
    // The size has to be taken before the array is moved into the response below. It counts the
    // gathered descriptors, not the rows: with ten rows run and one failed it is 9.
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = std::move(values);
    utils::formatted_log_t(utils::DEBUG, "@@@@ Time taken for VirtualDrive Operations:  = %1%") %
        secondsSince(start);
    return answer;
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getLogicalDriveOperations(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getLogicalDriveOperations"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        // The kept records live only for this request. The copied request points at this local
        // object, so it must not outlive the lambda; answerOperations finishes before that.
        vdops::KeptReads reads;
        VirtualDriveRequest kept = r;
        kept.reads = &reads;
        return vdops::answerOperations(kept, reply, response);
    });
}

} // namespace plugins
