/*
 * Answers a controller's drive-group listing by turning the entries of the array-helper scan that
 * pass the listing into objects under "values". Both public functions run through answerListing:
 * one takes the locality from the query and fills the caller's response, the other is given the
 * locality and hands the entries on as ListedValues. The order is path values, then locality, then
 * the scan, then the controller information, which is read at the first listed group. A failed
 * check or command ends the list early with a failure status.
 */
#include "plugins/model/DriveGroupListAnswer.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupProperties.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListEntry.h"
#include "plugins/model/ListedDriveGroups.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plugins {
namespace model {

namespace {

// The groups the query of `command` asks for: the foreign ones for
// "foreign" 1; none when it names no "foreign" at all, a request without
// the value it needs.
std::optional<DriveGroupLocality> askedLocality(const http::HTTPCommand& command)
{
    // A request with no query at all has to be settled before the lookup, because a missing
    // "foreign" is refused further on.
    if (command.getQuery().empty()) {
        return DriveGroupLocality::Own;
    }
    const std::optional<std::string> value = command.findQueryValue("foreign");
    if (!value) {
        return std::nullopt;
    }
    // The cast keeps the low 8 bits before the comparison, so 257 reads as 1 and lists the foreign
    // groups, while 256 reads as 0 and lists the controller's own.
    return static_cast<std::uint8_t>(leadingInteger(*value)) == 1 ? DriveGroupLocality::Foreign
                                                                  : DriveGroupLocality::Own;
}

// The list of the groups of `locality` into `response`, once the path
// values have passed; none refuses the request.
http::HTTPCommand::HTTPStatus_ answerListing(http::HTTPCommand& command, const RequestTarget& params,
                                             DriveGroupListing listing,
                                             std::optional<DriveGroupLocality> locality,
                                             const support::RecommendedOperations& operations,
                                             json::Object& response)
{
    support::Reply reply(response);
    HandlerTarget target;
    // Both texts are moved out of `listing`, so from here on they must be read from `target`.
    target.uri = std::move(listing.uri);
    target.session = std::move(listing.session);
    const std::string controllerText = params.controller().text();
    // The policy is built on the first call and shared by every later request.
    static const OpeningPolicy policy = controllerOpening();
    // Only the URI and the session are set so far; the table, server id and controller id used
    // below rely on this check having passed.
    if (!checkTarget(params, policy, reply, target)) {
        return reply.status();
    }
    // Tested after the path values, so a bad path value is answered ahead of a missing "foreign".
    // listDriveGroups passes a definite locality and does not end here.
    if (!locality) {
        return reply.refusedWithoutBody();
    }
    const bool foreign = *locality == DriveGroupLocality::Foreign;

    // The drive groups of the scan; entries are named on the request
    // URI without its query.
    const std::shared_ptr<const json::Object> scan =
        foreign ? arrayHelperAnswer(target.serverId, controllerText, target.session).document
                : currentArrayHelper(target.serverId, controllerText, target.session);
    const json::Array& groups = support::arrayAt(*scan, "driveGroup");
    support::ListEntries values(command, response, "values");
    const std::string base = withoutQuery(target.uri);
    const ControllerReads reads(*target.table, target.controllerId, target.serverId, target.session);

    // Each drive group of the listing asked for; the controller
    // information is read for the first of them.
    std::vector<std::uint8_t> ctrlInfo;
    for (const json::UnknownElement& entry : groups) {
        if (!listedIn(entry, foreign)) {
            continue;
        }
        const std::string displayValue = support::textAt(entry, "displayValue");
        // An empty buffer means "not read yet": a listing that shows no group does without the
        // read, and later groups reuse the bytes.
        if (ctrlInfo.empty()) {
            const int status = reads.controllerInfo(ctrlInfo);
            if (status != 0) {
                utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
                // The whole list fails, not just this group. As the read belongs to the first
                // listed group, this comes before any entry is added, provided a good read fills
                // the buffer.
                return commandFailure(reply, target, status);
            }
        }
        const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
        // Copied anew for each group, as the append changes it: a base ending in "/drivegroups"
        // and the name "f1" give "/drivegroups/f1".
        std::string uri = base;
        uri.append("/").append(displayValue);
        utils::formatted_log_t(utils::DEBUG, "displayPiType:%1%") %
            support::numberAt(entry, "dataProtection");

        DriveGroupFacts facts;
        facts.displayId = displayValue;
        // Without the controller's security flag the text is "NONE", whatever type the entry
        // holds.
        facts.encryption = encryptionOf(entry, info.flag(drovex::ctrlinfo::kOpSupportSecurity));
        // A foreign group is stated as not transport ready even if its entry says otherwise.
        facts.isTransportReady = !foreign && booleanOf(entry, "isTransportReady");
        facts.health = listedHealth(
            {*target.table, target.serverId, target.controllerId, controllerText, target.session, operations},
            entry, uri);
        DriveGroupStyle style;
        style.transportReadyFirst = true;
        style.virtualDriveCountAsUInt64 = true;
        style.spareIdsBy16Bits = true;

        values.addObject([&](json::ObjectBuilder& group) {
            addEntrySelf(group, uri, "DRIVE-GROUP");
            {
                // The inner scope ends the "uris" builder before "properties" is begun on the same
                // object.
                json::ObjectBuilder uris = group.AddObject("uris");
                addDriveGroupUris(uris, uri,
                                  foreign ? DriveGroupLinks::Foreign
                                          : DriveGroupLinks::NativeWithConfigurationService);
            }
            json::ObjectBuilder properties = group.AddObject("properties");
            addDriveGroupProperties(properties, entry, facts, style);
        });
    }
    values.finish();

    const http::HTTPCommand::HTTPStatus_ answer = reply.success();
    // Counts the entries added, not those scanned: if two of three scan entries pass listedIn,
    // this is 2.
    response["count"] = json::Number(static_cast<double>(values.size()));
    return answer;
}

} // namespace

http::HTTPCommand::HTTPStatus_ answerDriveGroupList(http::HTTPCommand& command, const RequestTarget& params,
                                                    DriveGroupListing listing,
                                                    const support::RecommendedOperations& operations,
                                                    json::Object& response)
{
    // The query is read here, before the path checks, but an empty result is only passed along, so
    // that answerListing decides which refusal comes first.
    return answerListing(command, params, std::move(listing), askedLocality(command), operations, response);
}

ListedValues listDriveGroups(http::HTTPCommand& command, const RequestTarget& params,
                             DriveGroupListing listing, DriveGroupLocality locality,
                             const support::RecommendedOperations& operations)
{
    // The list is built in a local document, from which listedValues takes the entries or the
    // failure.
    json::Object answer;
    const http::HTTPCommand::HTTPStatus_ status =
        answerListing(command, params, std::move(listing), locality, operations, answer);
    return listedValues(status, answer);
}

} // namespace model
} // namespace plugins
