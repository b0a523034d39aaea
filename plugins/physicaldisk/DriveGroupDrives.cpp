// The drives of one drive group of a controller, each as its full drive
// document, in span order. The group and its drives come from the
// controller's array scan (native or, for an identifier "f<n>", foreign).
#include "plugins/physicaldisk/DriveGroupDrives.h"

#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/physicaldisk/RecommendedDriveOperations.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The device id that marks a slot without a drive. It is also the largest 16-bit value, so real
// ids run from 0 to 65534.
constexpr double kEmptySlot = 65535;
// Positions of spans and drives are 8 bits wide.
constexpr std::size_t kMaxPositions = 256;

} // namespace

namespace physicaldisk {

// Finds the group by its identifier, then walks its spans and their drives in scan order. Ids are
// appended without clearing the list. False means that the group is not in the scan and the list
// is untouched; true with nothing appended means a group whose slots are all empty or that has
// none.
bool groupDrives(const json::Object& scan, const std::string& groupId, std::vector<std::uint16_t>& deviceIds)
{
    const json::Array& groups = support::arrayAt(scan, "driveGroup");
    const model::DriveGroupNumbering numbering(groups);
    const model::DriveGroupNumbering::Group* named = numbering.named(groupId);
    if (named == nullptr) {
        return false;
    }
    // The group's place in the scanned array is used here, not its number, because the two need
    // not agree.
    const json::Array& spans = support::arrayAt(groups, named->position, "span");
    // Positions 0 to 255 are read, both for spans and for the drives within a span; entries beyond
    // that are passed over.
    for (std::size_t s = 0; s < spans.Size() && s < kMaxPositions; ++s) {
        const json::Array& drives = support::arrayAt(spans, s, "participatingDrives");
        for (std::size_t k = 0; k < drives.Size() && k < kMaxPositions; ++k) {
            const double deviceId = support::numberAt(drives, k, "deviceId");
            // The range is checked before the cast, since converting a double that does not fit
            // into 16 bits is undefined. An id of 12 is kept, while -1, 65535 and 70000 are
            // skipped.
            if (deviceId == kEmptySlot || deviceId < 0 || deviceId > kEmptySlot) {
                continue;
            }
            deviceIds.push_back(static_cast<std::uint16_t>(deviceId));
        }
    }
    return true;
}

// The command table and the path values are checked before the scan is read, so a bad request
// costs no scan. Each failure returns the status that the reply was given.
http::HTTPCommand::HTTPStatus_ driveGroupDrives(const BasePlugin& plugin, http::HTTPCommand& command,
                                                const RequestTarget& params, json::Object& response)
{
    support::Reply reply(response);
    // 2. The command table.
    if (support::commandTable() == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 3-6. The path values; the drive-group id need not be numeric.
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // The controller is kept in two forms: the text for the scan and the drive URIs, the parsed
    // number for reading the drive records.
    const std::string controllerText = params.controller().text();
    const std::string& groupId = params.driveGroup().text();
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // Only an empty identifier is refused here. One that matches no group is found out later,
    // against the scan, and gets a different answer.
    if (groupId.empty()) {
        return reply.schemaValidationErrorNotFound();
    }
    // 7. The scan (an "f" identifier names a foreign group in it).
    const std::string session = support::sessionIdText(command);
    const json::Object document = model::readArrayHelper(serverId, controllerText, session);
    // 8, 9.
    support::ListEntries values(command, response, "values");
    // 10, 11.
    std::vector<std::uint16_t> deviceIds;
    if (!groupDrives(document, groupId, deviceIds)) {
        return reply.driveGroupNotScanned();
    }
    // 12. The drives, span by span, over the controller records read once; empty slots are left out.
    model::DriveRecordMemo memo;
    // Dereferencing the table relies on the null check at the top. The context points at the memo,
    // so the memo has to live until the last drive is built; sharing it is what spares a fresh
    // read of the controller records for each drive.
    const model::DriveContext context{*support::commandTable(), controllerId, serverId, session, &memo};
    for (const std::uint16_t deviceId : deviceIds) {
        const std::string id = std::to_string(deviceId);
        // The URI is the drive's own address, not one below the group, so device 12 ends in "/12"
        // under the controller's physical devices.
        std::string driveUri = prefix;
        driveUri.append("/").append(JsonConstants::SERVERS).append("/").append(serverId);
        driveUri.append("/").append(JsonConstants::CONTROLLERS).append("/").append(controllerText);
        driveUri.append("/").append(JsonConstants::PHYSICAL_DEVICES).append("/").append(id);
        values.addObject([&](json::ObjectBuilder& entry) {
            model::buildDriveResource(physicaldisk::RecommendedDriveOperations(plugin), entry, prefix,
                                      driveUri, context, ids::Device(deviceId));
        });
    }
    values.finish();
    // 13.
    const std::size_t count = values.size();
    // A group that is in the scan but has no drives also gets here: the loop adds nothing and the
    // answer is still a success.
    reply.success();
    response["count"] = json::UInt64(count);
    return reply.status();
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getDriveGroupPhysicalDevices(const RequestTarget& params,
                                                                            const json::Object& /*request*/,
                                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return physicaldisk::driveGroupDrives(*this, *getHTTPCommand(), params, response);
}

} // namespace plugins
