// The flash utilization (GET /controller/{controller_id}/flashUtilization).
#include "plugins/flash/FlashUtilsPlugin.h"

#include "plugins/flash/FlashUtilization.h"
#include "plugins/model/LegacyDriveGroupList.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "utils/Conversion.h"
#include "utils/DiskProperty.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The documents the sums read, read leniently: a member missing or of
// another kind reads as an empty list, "" or 0.
using support::arrayAt;
using support::numberAt;
using support::textAt;

using Read = support::Reply::FailedRead;

// A document the sums read, with the status it answered.
HTTP::HTTPStatus_ child(const BasePlugin& plugin, const std::string& path, json::Object& answer)
{
    // Sub-requests: the sums read the documents that the drive-group list's
    // links name, whichever resources those are, as those resources answer them.
    return support::getChild(plugin, path, json::Object(), answer);
}

} // namespace

FlashUtilsPlugin::FlashUtilsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // Ties the shared route table to this object, whose member functions the table's entries point
    // to.
    bindRoutes(this, routes());
}

FlashUtilsPlugin::~FlashUtilsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<FlashUtilsPlugin>& FlashUtilsPlugin::routes()
{
    using http::RestApi;
    using P = FlashUtilsPlugin;
    // Built once, at the first call, and shared by every instance; callers may keep the returned
    // reference.
    static const RouteTable<P> table = {
        {RestApi::GET, "/controller/{controller_id}/flashUtilization", Access::Session, &P::getFlashDetails},
    };
    return table;
}

FlashUtilsPlugin::Status FlashUtilsPlugin::getFlashDetails(const RequestTarget& params,
                                                           const json::Object& request,
                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // The route is answered by the same static function that the families call, here with this
    // plugin as the source of the sub-requests and the local server as the target.
    return utilization(*this,
                       model::familyTarget(*getHTTPCommand(), utils::LOCAL_SERVER_ID, params.controller()),
                       request, response);
}

FlashUtilsPlugin::Status FlashUtilsPlugin::utilization(const BasePlugin& plugin,
                                                       const model::FamilyTarget& target,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    support::Reply reply(response);
    // 1-2. request checks
    const std::string& uri = target.requestUri;
    // Read before the range check but used only after it has passed.
    const std::uint32_t controller = target.controller.value();
    if (!target.controller.inRange()) {
        return reply.schemaValidationErrorNotFound();
    }
    // 3-4. the drive groups of the legacy list
    flash::Totals totals;
    json::Object list;
    if (model::legacyDriveGroupList(list) != HTTP::HTTP_SUCCESS_OK) {
        return reply.readFailed(Read::DriveGroups);
    }
    const json::Array groups = arrayAt(list, "driveGroups");
    // An empty list is no failure: the loop below then does nothing, and this flag turns the zero
    // total into NOT_CONFIGURED.
    totals.noGroups = groups.Empty();
    // 5-6. the distribution list
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // Zero-filled at the full record size, since the command below writes into it and diskNameOf
    // later reads it. It is fetched once, before the loop, and serves every virtual drive.
    std::vector<std::uint8_t> distribution(drovex::distribution::kSize, 0);
    const std::string& session = target.session;
    const int status =
        table->getLDDistribution(controller, distribution.data(), utils::LOCAL_SERVER_ID, session.c_str());
    // A non-zero status ends the request here, before any sub-request is made.
    if (status != 0) {
        return support::answerCommandFailure(reply, *table, status, uri);
    }
    // 7. every drive group; its last physical drive decides whether it is flash
    for (const json::UnknownElement& group : groups) {
        // The link's URI prefix is taken off to form the path of a sub-request; the same path then
        // serves for the group's physical and its virtual drives.
        const std::string groupPath = utils::Conversion::trimPrefixURI(textAt(group, JC::URI));
        bool groupIsFlash = false;
        json::Object drives;
        if (child(plugin, groupPath + "/physicalDisks", drives) != HTTP::HTTP_SUCCESS_OK) {
            return reply.readFailed(Read::FlashGroupDrives);
        }
        // Each drive overwrites groupIsFlash, while anyFlash stays set once true: media types 0
        // then 2 leave both true. A group without drives leaves groupIsFlash false and is skipped.
        for (const json::UnknownElement& drive : arrayAt(drives, "physicalDisks")) {
            // A drive whose document fails reads as no flash drive.
            json::Object document;
            child(plugin, utils::Conversion::trimPrefixURI(textAt(drive, JC::URI)), document);
            // A failed or incomplete document gives 0 here, which is neither of the two values
            // accepted below.
            const auto mediaType = static_cast<long long>(numberAt(document, "mediaType"));
            groupIsFlash = mediaType == 1 || mediaType == 2;
            totals.anyFlash = totals.anyFlash || groupIsFlash;
        }
        // Groups that are not flash add nothing to the sums, so their virtual drives are not even
        // requested.
        if (!groupIsFlash) {
            continue;
        }
        json::Object virtualDrives;
        if (child(plugin, groupPath + "/logicalDrives", virtualDrives) != HTTP::HTTP_SUCCESS_OK) {
            return reply.readFailed(Read::FlashGroupVirtualDrives);
        }
        for (const json::UnknownElement& drive : arrayAt(virtualDrives, "logicalDrives")) {
            // Hides the function's parameter of the same name inside this loop: here it is the
            // virtual drive's id, the key into the distribution list. The session was taken from
            // the parameter earlier.
            std::uint32_t target = 0;
            plugins::parseDecimalId(textAt(drive, "deviceId"), 0xFFFFFFFFu, target);
            json::Object document;
            // Unlike a physical drive's document, this one must be read: its size goes into the
            // configured total, so a failure ends the whole request.
            if (child(plugin, utils::Conversion::trimPrefixURI(textAt(drive, JC::URI)), document) !=
                HTTP::HTTP_SUCCESS_OK) {
                return reply.readFailed(Read::FlashVirtualDrive);
            }
            const std::string disk = flash::diskNameOf(distribution, target);
            // A virtual drive that the distribution list gives no disk name counts neither as
            // configured nor as used, which keeps the two sums over the same set of drives. If no
            // drive has a name, the configured total stays 0 and the answer is NOT_CONFIGURED, as
            // anyFlash is already set.
            if (disk.empty()) {
                continue;
            }
            totals.configured += static_cast<std::uint64_t>(numberAt(document, "storage", "size"));
            totals.configuredUnit = textAt(document, "storage", "unit");
            // Added up in kilobytes over all counted drives; flashUtilizationObject converts the
            // sum once at the end, so rounding to whole megabytes happens only once and not per
            // drive.
            totals.usedKB += utils::DiskProperty::get_instance()->getDiskUsage(disk);
        }
    }
    // 8-11.
    response["flashUtilization"] = flash::flashUtilizationObject(totals);
    // The self link is the URI carried by the target, so a family that calls this function gets
    // its own address in the document.
    response[JC::URI][JC::SELF] = json::String(uri);
    response[JC::URI]["root"] =
        json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/summary");
    // Reached only when every required read has succeeded; the members above are set together
    // after the loop, so no failure return leaves partial sums in the response.
    return reply.success();
}

} // namespace plugins
