// MODIFY: whether the virtual drive's properties may be changed now.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

// ENABLE is offered exactly when the drive is modifiable, DISABLE exactly
// when it is not, also to a read-only session.
namespace vdops {

// One LDInfo read decides the whole answer. A failed read returns the command's failure before any
// part of the descriptor is built, so what follows can rely on a filled record.
Status modifyDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ldInfo;
    const int status = vdops::readLdInfo(r, ldInfo);
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    // kProgActive holds one bit for each running operation. The mask keeps only the reconstruction
    // bit, so a running consistency check or initialization does not block a modification here.
    const bool reconstructing = (record.get(drovex::ldinfo::kProgActive) & drovex::ldinfo::kOpRecon) != 0;
    const auto sscd = record.get(drovex::ldinfo::kIsSscd);
    // The log shows the negated flag: 1 means that no reconstruction is running.
    utils::formatted_log_t(utils::DEBUG, "!bkLdInfo.progInfo.active.recon:%1%") % (reconstructing ? 0 : 1);
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.ldConfig.params.isSSCD:%1%") % sscd;
    // A reconstruction blocks the change unless the drive's isSSCD field is set. With full access,
    // reconstructing and sscd 0 give false, while reconstructing and sscd 1 give true. Without
    // full access the result is false whatever the record says.
    const bool modifiable = r.fullAccess && (!reconstructing || sscd != 0);
    json::Object descriptor = vdops::descriptorHead(r.target.uri, JC::TYPE_MODIFY);
    // The flags follow the order of the actions, so both lists must be changed together. A
    // modifiable drive gets {true, false}, any other {false, true}.
    json::Object properties = vdops::propertiesHead(JC::TYPE_MODIFY, {JC::ACTION_ENABLE, JC::ACTION_DISABLE},
                                                    {modifiable, !modifiable});
    properties[JC::STATE] = json::String(JC::NONE);
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getModifyOperation(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getModifyOperation"};
    // The operations list runs the same body through its row table, so a change to
    // modifyDescriptor shows in both answers.
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::modifyDescriptor(r, reply, response);
    });
}

} // namespace plugins
