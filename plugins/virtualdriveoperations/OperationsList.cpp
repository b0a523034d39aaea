// The operations list: the descriptors of every operation of one virtual
// drive, gathered by running the operations' own GET handlers in turn.
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/support/ElementAnswer.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <chrono>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

using Handler = Status (VirtualDriveOperationsPlugin::*)(const RequestTarget&, const json::Object&,
                                                         json::Object&);

struct Row {
    const char* type;
    Handler handler;
    bool softwareRaidToo; // also gathered on a software-RAID controller
    const char* timing;
};

using P = VirtualDriveOperationsPlugin;
const Row ROWS[] = {
    {"DELETE", &P::getVirtualDriveDeleteOp, true, "@@@@ Time taken for VirtualDrive DELETE:  = %1%"},
    {"ERASE", &P::getVirtualDriveSecureErase, false, "@@@@ Time taken for VirtualDrive ERASE:  = %1%"},
    {"LOCATE", &P::getVirtualDriveLocateOp, true, "@@@@ Time taken for VirtualDrive LOCATE:  = %1%"},
    {"CONSISTENCY-CHECK", &P::getCosistencyCheckOp, true, "@@@@ Time taken for VirtualDrive CC:  = %1%"},
    {"INITIALIZATION", &P::getVirtualDriveInitOp, true, "@@@@ Time taken for VirtualDrive INIT:  = %1%"},
    {"BACKGROUND-CONSISTENCY-CHECK", &P::getVirtualDriveBGInitOp, true,
     "@@@@ Time taken for VirtualDrive BG INIT:  = %1%"},
    {"TORVANE", &P::getTorvaneCaching, false, "@@@@ Time taken for TORVANE:  = %1%"},
    {"EXPANSION", &P::getVirtualDriveExpansion, false, "@@@@ Time taken for EXPANSION:  = %1%"},
    {"MODIFY", &P::getModifyOperation, true, "@@@@ Time taken for MODIFY :  = %1%"},
    {"HIDE", &P::getVDHideOperation, false, "@@@@ Time taken for VD Hide :  = %1%"},
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

Status VirtualDriveOperationsPlugin::getLogicalDriveOperations(const RequestTarget& params,
                                                               const json::Object& request,
                                                               json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getLogicalDriveOperations"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> ldInfo;
        const int status = vdops::readLdInfo(r, ldInfo);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        if (drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(drovex::ldinfo::kIsEpd) != 0) {
            return reply.elementNotFoundBadRequest("Logical Drive");
        }
        const auto start = std::chrono::steady_clock::now();
        // Each operation's own URI, from the template values (never from
        // the request URI, whose query would end up inside it).
        const std::string base = "/servers/" + r.target.serverId + "/controllers/" + r.controllerText +
                                 "/virtualdrives/" + r.driveText + "/operations/";
        json::Array values;
        json::Object work;
        for (const Row& row : ROWS) {
            if (row.handler == nullptr) {
                continue;
            }
            const auto rowStart = std::chrono::steady_clock::now();
            if (!row.softwareRaidToo && vdops::softwareRaidController(r)) {
                continue;
            }
            getHTTPCommand()->setRequestURI(base + row.type);
            const Status answered =
                support::answerElement(work, [&] { return (this->*row.handler)(params, request, work); });
            if (answered == http::HTTPCommand::HTTP_SUCCESS_OK) {
                values.Insert(work[JC::VALUE]);
            }
            utils::formatted_log_t(utils::DEBUG, row.timing) % secondsSince(rowStart);
        }
        const Status answer = reply.success();
        response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
        response[JC::VALUE_S] = values;
        utils::formatted_log_t(utils::DEBUG, "@@@@ Time taken for VirtualDrive Operations:  = %1%") %
            secondsSince(start);
        return answer;
    });
}

} // namespace plugins
