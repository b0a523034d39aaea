// The members of one drive group, each with its full document:
// GET G/physicaldevices1, G/virtualdrives1 and G/spares, with
// G = /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}.
#include "plugins/drivegroup/DriveGroupPlugin.h"
#include "plugins/drivegroup/MemberDocuments.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/DriveDocument.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/SpareDocument.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "http/RestApi.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// Compared as a double because device ids are read from the JSON as doubles. The value is also the
// top of the 16-bit id range, so anything above it cannot be a device id either.
constexpr double kEmptyMember = 65535;

// What steps 2 to 7 leave to the list: the request, the controller and the
// drive group's entry in the array-helper document.
struct GroupTarget {
    // Filled in two passes by findTarget: the server step first, then the controller and element
    // steps.
    model::HandlerTarget target;
    // The path's own text for the controller, kept beside the number: URIs and the array-helper
    // read take the text, the library calls take controllerId.
    std::string controllerText;
    std::string groupText;
    std::uint32_t controllerId = 0;
    // A copy, not a reference, because the array it is taken from is local to findTarget and ends
    // with that call.
    json::Object group;
};

// Step 6: the entry at the "name" of the first entry whose "displayValue" is
// `id`, byte for byte; false when none is.
bool findGroup(const json::Array& groups, const std::string& id, json::Object& group)
{
    // The numbering serves only to turn the id into an index of this same array, so it must be
    // built from the array that is indexed below.
    const model::DriveGroupNumbering numbering(groups);
    const model::DriveGroupNumbering::Group* named = numbering.named(id);
    if (named == nullptr) {
        return false;
    }
    group = support::objectAt(groups, named->position);
    return true;
}

// Steps 2 to 7. `numericGroup`: the drive-group id must be decimal digits
// (the drive and virtual-drive lists); else any non-empty text (spares).
bool findTarget(const HTTP& command, const RequestTarget& params, bool numericGroup, support::Reply& reply,
                GroupTarget& found)
{
    // The opening runs in two passes so that failures are answered in a fixed order: the server
    // first, then an empty group id (spares only), then the controller and the numeric group id,
    // and last a group that is not in the document.
    static const model::OpeningPolicy server{{model::OpeningStep::Server}};
    if (!model::openTarget(command, params, server, reply, found.target)) {
        return false;
    }
    found.controllerText = found.target.controllerText;
    found.groupText = params.driveGroup().text();
    // Only the spares list needs this test; the numeric lists leave the group id to the Element
    // step of numberedGroup.
    if (!numericGroup && found.groupText.empty()) {
        reply.schemaValidationErrorNotFound();
        return false;
    }
    static const model::OpeningPolicy anyGroup{{model::OpeningStep::Controller}};
    // Starts from the standard opening for a drive-group element and replaces only its steps,
    // leaving the server out because the first pass has already dealt with it. Being static, it is
    // built once, on the first call.
    static const model::OpeningPolicy numberedGroup = [] {
        model::OpeningPolicy opening = model::elementOpening(PathValue::DriveGroup);
        opening.steps = {model::OpeningStep::Controller, model::OpeningStep::Element};
        return opening;
    }();
    if (!model::checkTarget(params, numericGroup ? numberedGroup : anyGroup, reply, found.target)) {
        return false;
    }
    // Read only now, because the Controller step above is what establishes that the path value is
    // a usable number.
    found.controllerId = params.controller().value();
    const json::Array groups = model::driveGroupsOf(
        model::readArrayHelper(found.target.serverId, found.controllerText, found.target.session));
    // The match is on text, not on value: an id of "07" consists of digits and passes the opening,
    // yet it does not find a group displayed as "7" and ends in the not-found answer.
    if (!findGroup(groups, found.groupText, found.group)) {
        reply.elementNotFoundAt(found.target.uri);
        return false;
    }
    return true;
}

// The path values of a spare's resource as its route gives them; false for
// a path that route does not take (its resource would answer none).
bool namesSpare(const std::string& path, ParameterMap& values)
{
    // Split once and kept, since the route is the same for each spare. Only an EQUAL match counts;
    // the caller then builds its RequestTarget from the values collected here.
    static const http::RestApi::Segments route = http::RestApi::splitSegments(model::SPARE_ROUTE);
    return http::RestApi::matchSegments(route, http::RestApi::splitSegments(path), &values) ==
           http::RestApi::Match::EQUAL;
}

} // namespace

// Resolves the group, walks its spans and builds one member for each readable drive: first the
// full document and links, then the reduced properties, then the member that joins them. A failure
// before the walk ends the request, while a failure on a single drive costs only that member.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupPhysicalDevices(const RequestTarget& params,
                                                                        const json::Object& /*request*/,
                                                                        json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-7.
    GroupTarget found;
    // The numeric rule means that a foreign group's id such as "f0" is refused here, although the
    // spares list accepts it.
    if (!findTarget(*getHTTPCommand(), params, true, reply, found)) {
        return reply.status();
    }
    const model::HandlerTarget& target = found.target;
    const _COMMAND_HELPER_INFO* table = model::commandTable(reply);
    if (table == nullptr) {
        return reply.status();
    }
    const std::uint32_t controllerId = found.controllerId;
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string controllerUri =
        prefix + support::childPath({"servers", target.serverId, "controllers", found.controllerText});
    const std::string listUri = getHTTPCommand()->getURI();
    // The controller records and each drive's record read once for the list.
    model::DriveRecordMemo memo;
    // The context holds a pointer to memo, so memo has to be declared first and outlive it. The
    // loop below and the document builders then share the same records.
    const model::DriveContext context{*table, ids::Controller(controllerId), target.serverId, target.session,
                                      &memo};
    // The health resource's answer, computed by a call.
    const std::unique_ptr<support::RecommendedOperations> recommended =
        physicaldisk::recommendedGroupOperations(*this);
    // A reference into the object that recommended owns; recommended must stay in scope until the
    // loop is done, because health carries this reference on.
    const support::RecommendedOperations& operations = *recommended;
    const model::DriveHealthQuestion health{ids::Controller(controllerId), found.controllerText, operations};

    // The members span by span; empty slots and unreadable drives give none.
    json::Array values;
    const json::Array& spans = support::arrayAt(found.group, JC::SPAN);
    for (std::size_t s = 0; s < spans.Size(); ++s) {
        const json::Array& drives = support::arrayAt(spans, s, JC::PARTICIPATING_DRIVES);
        for (std::size_t k = 0; k < drives.Size(); ++k) {
            const double deviceId = support::numberAt(drives, k, JC::DEVICE_ID);
            // Has to come before the cast, since converting a double outside the 16-bit range is
            // undefined in C++. For example -1 and 65535 are skipped, while 12 goes on as device
            // 12.
            if (deviceId == kEmptyMember || deviceId < 0 || deviceId > kEmptyMember) {
                continue;
            }
            const ids::Device device(static_cast<std::uint16_t>(deviceId));
            // Held by reference until the member's properties are built, with other calls using
            // memo in between, so the memo must keep its entries in place.
            const model::DriveRecordMemo::Record& record = memo.deviceInfo(context, device);
            // An unreadable drive is logged and left out, and the list still answers with success.
            if (record.status != 0) {
                utils::formatted_log_t(utils::ERROR, "drive %1% unreadable") % device;
                continue;
            }
            const std::string deviceText = std::to_string(device.value());
            // Health questions name the drive itself.
            std::string driveUri = controllerUri;
            driveUri.append("/").append(JC::PHYSICAL_DEVICES).append("/").append(deviceText);
            json::Object properties;
            json::Object links;
            {
                // The block ends both builders before properties and links are read below.
                json::ObjectBuilder propertiesBuilder(properties);
                model::buildDriveDocument(propertiesBuilder, driveUri, context, device, health);
                json::ObjectBuilder linksBuilder(links);
                model::buildDriveLinks(linksBuilder, prefix, context, device);
            }
            // Takes the raw record as well as the finished document, which is why the record must
            // still be valid at this point.
            const json::Object member = drivegroup::driveGroupDriveProperties(
                properties, drovex::ConstRecord(record.bytes.data(), record.bytes.size()));
            values.Insert(drivegroup::driveMember(member, links, listUri));
        }
    }
    reply.success();
    // Counts the members inserted, not the slots: two spans of three drives with one slot empty
    // give 5.
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = values;
    return reply.status();
}

// Lets the logical-drive plugin build the documents, then adapts each one to the form of this list
// using the RAID level from the drive's own record.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupVirtualDrives(const RequestTarget& params,
                                                                      const json::Object& /*request*/,
                                                                      json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-7.
    GroupTarget found;
    if (!findTarget(*getHTTPCommand(), params, true, reply, found)) {
        return reply.status();
    }
    const model::HandlerTarget& target = found.target;
    // The documents as the logical-drive plugin lists them for the group's
    // own list, on that list's path.
    model::ListedVirtualDrives listed = logicaldrive::listGroupVirtualDrives(
        *this, {target.serverId, params.controller(), found.groupText, target.session,
                &physicaldisk::recommendedGroupOperations});
    if (!listed.listed()) {
        // The list's own failure answer stands.
        response = std::move(listed.failure);
        // Returns the list's status directly instead of going through reply, which writes to the
        // same response and would disturb the failure body just moved into it.
        return listed.status;
    }
    // Fetched after the list, so a failure of the list is answered ahead of a missing command
    // table.
    const _COMMAND_HELPER_INFO* table = model::commandTable(reply);
    if (table == nullptr) {
        return reply.status();
    }
    const std::uint32_t controllerId = found.controllerId;
    json::Array values;
    for (model::ListedVirtualDrive& drive : listed.drives) {
        // The primary RAID level of the drive's own record.
        std::vector<std::uint8_t> record(drovex::ldinfo::kSize, 0);
        // The buffer is new and zeroed for each drive, so nothing of the previous record carries
        // over. A failed read does not end the list: the drive stays in it and is adapted with
        // level -1 in place of a RAID level.
        const int status = table->getLogicalDriveInfo(controllerId, drive.targetId, record.data(),
                                                      target.serverId.c_str(), target.session.c_str());
        const int level = status == 0 ? static_cast<int>(drovex::ConstRecord(record.data(), record.size())
                                                             .get(drovex::ldinfo::kPrimaryRaidLevel))
                                      : -1;
        drivegroup::adaptVirtualDriveMember(drive.entry, level);
        // The entry is moved out only after it has been adapted; listed.drives is not read again
        // afterwards.
        values.Insert(std::move(drive.entry));
    }
    reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = values;
    return reply.status();
}

// Works in two stages: it collects the distinct spares from all spans, then asks for each spare's
// document through the path in its URI. Here a spare without a document keeps its place as null,
// whereas the drive list drops an unreadable drive.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupSpares(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-7; "f0" names a foreign group.
    GroupTarget found;
    // The false admits ids that are not numbers.
    if (!findTarget(*getHTTPCommand(), params, false, reply, found)) {
        return reply.status();
    }
    // 1. The distinct spares in ascending device id; the first URI stays.
    std::map<std::uint32_t, std::string> spares;
    const json::Array& spans = support::arrayAt(found.group, JC::SPAN);
    for (std::size_t s = 0; s < spans.Size(); ++s) {
        const json::Array& entries = support::arrayAt(spans, s, JC::SPARES);
        for (std::size_t k = 0; k < entries.Size(); ++k) {
            const json::Object& spare = support::objectAt(entries, k);
            const double deviceId = support::numberAt(spare, JC::DEVICE_ID);
            // emplace leaves an existing key alone, so a spare that serves several spans is listed
            // once. If span 0 holds devices 8 and 5 and span 1 holds 8 again, the map ends as 5, 8
            // with the URI from span 0. Negative ids are put on key 0 before the unsigned cast, so
            // -1 and 0 share one entry.
            spares.emplace(deviceId < 0 ? 0U : static_cast<std::uint32_t>(deviceId),
                           support::textOrWholeNumberAt(spare, JC::URI));
        }
    }
    // 2. Each spare's document as the resource its URI names answers it,
    // null when it answers none, over the records read once for the list.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    std::unique_ptr<model::ControllerSpares> shared;
    // Must outlive shared and the loop below, both of which use the operations it owns.
    const std::unique_ptr<support::RecommendedOperations> recommended =
        physicaldisk::recommendedGroupOperations(*this);
    const support::RecommendedOperations& operations = *recommended;
    if (table != nullptr) {
        shared = std::make_unique<model::ControllerSpares>(
            operations, *table, ids::Controller(found.controllerId), found.target.serverId,
            found.controllerText, found.target.session);
    }
    json::Array values;
    for (const auto& spare : spares) {
        ParameterMap spareValues;
        json::Object answer;
        // The prefix is cut off first because the route is matched from its first segment. When
        // the path does not match, answer stays empty and the spare becomes null below.
        if (namesSpare(utils::Conversion::trimPrefixURI(spare.second), spareValues)) {
            // The returned status is not looked at; whether the answer holds a value member
            // decides between document and null.
            model::answerSpare(operations, RequestTarget(spareValues), found.target.uri, found.target.session,
                               shared.get(), answer);
        }
        // One element goes in for each map entry, so the count equals the number of distinct
        // spares. With devices 5 and 8, where the URI of 8 does not fit the route, the list is the
        // document of 5 followed by null, and the count is 2.
        values.Insert(answer.Find(JC::VALUE) != answer.end() ? std::move(answer[JC::VALUE])
                                                             : json::UnknownElement());
    }
    // 3.
    reply.success();
    // The size must be read before the next line moves values away.
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = std::move(values);
    return reply.status();
}

} // namespace plugins
