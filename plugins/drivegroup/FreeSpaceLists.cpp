// The free spaces of a drive group and of a whole controller:
// GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/freespaces and
// GET /servers/{server_id}/controllers/{controller_id}/freespaces.
#include "plugins/drivegroup/DriveGroupPlugin.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/FreeSpaceDocument.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cstdint>
#include <map>
#include <memory>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

// Answers "status", "count" and "values" in this order.
support::Reply::Status answerList(support::Reply& reply, json::Object& response, const json::Array& values)
{
    // success() runs before the two assignments so that "status" comes ahead of them in the
    // response. An empty list is still a success, with a count of 0 and an empty array.
    const support::Reply::Status status = reply.success();
    response["count"] = json::Number(static_cast<double>(values.Size()));
    response["values"] = values;
    return status;
}

// The drive-group documents the free spaces of a list copy their settings
// from, each read once.
class DriveGroupDocuments {
public:
    // Server id, controller text and session: every caller passes its request's own.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    DriveGroupDocuments(const std::string& serverId, const std::string& controllerText,
                        const std::string& session, const support::RecommendedOperations& operations)
        : m_serverId(serverId), m_controllerText(controllerText), m_session(session), m_operations(operations)
    {
    }

    // Looks the text up first and reads the document on a miss, so three holes of group "5" cost
    // one read. What the read gives is stored as it is, and a later call with the same text does
    // not try again. The returned reference stays valid while this object lives, since a std::map
    // does not move its elements when others are added.
    const model::DriveGroupRead& of(const std::string& driveGroupText)
    {
        auto found = m_answers.find(driveGroupText);
        if (found == m_answers.end()) {
            found =
                m_answers
                    .emplace(driveGroupText, model::readDriveGroup(m_serverId, m_controllerText,
                                                                   driveGroupText, m_session, m_operations))
                    .first;
        }
        return found->second;
    }

private:
    // These four are references, not copies: the strings and the operations object must outlive
    // this object, because a miss in of() uses them long after the constructor has returned.
    const std::string& m_serverId;
    const std::string& m_controllerText;
    const std::string& m_session;
    const support::RecommendedOperations& m_operations;
    std::map<std::string, model::DriveGroupRead> m_answers;
};

// Fetches the controller's configuration into the block that `config` holds. The result is the
// command's status, where 0 means success; callers check it before they take the configuration
// view out of the block.
int readConfiguration(const model::HandlerTarget& target, std::uint16_t controllerId,
                      support::RepositoryBlock& config)
{
    return target.table->getConfigurationData(controllerId, config.out(), target.serverId.c_str(),
                                              target.session.c_str());
}

} // namespace

// Prepares the target from the HTTP command and leaves the work to driveGroupFreeSpaces. The
// server id is set here by hand because the steps that method runs cover the controller, the
// element and the table, but not the server.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupFreeSpaces(const RequestTarget& params,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    model::HandlerTarget target = model::start(*getHTTPCommand());
    target.serverId = params.serverId();
    return driveGroupFreeSpaces(*this, target, params, response);
}

// Works on a target handed in by the caller, which must already carry the server id, the session
// and the URI. The target is taken by value, so the controller id, element and table worked out
// here stay in this call's own copy.
DriveGroupPlugin::Status DriveGroupPlugin::driveGroupFreeSpaces(const BasePlugin& plugin,
                                                                model::HandlerTarget target,
                                                                const RequestTarget& params,
                                                                json::Object& response)
{
    support::Reply reply(response);
    // 1-4. The server id of `target`, the path's identifiers, the command table.
    static const model::OpeningPolicy policy = [] {
        // Starts from the usual opening for a drive group and replaces its list of steps. The
        // lambda runs once, on the first request, and later requests share the finished policy.
        model::OpeningPolicy opening = model::elementOpening(PathValue::DriveGroup);
        opening.steps = {model::OpeningStep::Controller, model::OpeningStep::Element,
                         model::OpeningStep::Table};
        return opening;
    }();
    // The server id is tested first, and the short circuit keeps checkTarget from running when it
    // is empty. Either check writes its own failure into the reply, so the status is simply passed
    // on. The controller id, element and table may be used only after this point.
    if (!support::serverIdNotEmpty(target.serverId, reply) ||
        !model::checkTarget(params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = params.controller().text();
    const std::string& driveGroupText = params.driveGroup().text();
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    const std::uint32_t driveGroupId = target.element.number();

    // 5-7. The drive group in the array scan.
    json::Object found;
    // A group that the array scan does not list ends the request here, before the configuration is
    // fetched from the controller.
    if (!model::findByName(
            model::driveGroupsOf(model::readArrayHelper(target.serverId, controllerText, target.session)),
            driveGroupId, 64, found)) {
        return model::commandFailureBadRequest(reply, target, model::ELEMENT_NOT_FOUND_STATUS);
    }
    const json::UnknownElement entry(found);

    // 8-9. The holes of its array.
    support::RepositoryBlock config(target.table->freeConfigurationData);
    // The status must be tested before configuration() is called below, as a failed command leaves
    // no configuration to look at.
    const int status = readConfiguration(target, controllerId, config);
    if (status != 0) {
        return reply.commandStatusFailure(status);
    }
    const support::ConfigDataView configuration = config.configuration();
    // The holes come from the scan entry and the configuration together, and the size of each hole
    // is later worked out from the same pair, so that number and size describe one state of the
    // array. A group without holes gives an empty list and a successful answer with count 0.
    const std::vector<std::uint32_t> holes = model::holesOf(entry, configuration);

    // 10. The drive group's own document, once.
    const model::DriveGroupRead driveGroup =
        model::readDriveGroup(target.serverId, controllerText, driveGroupText, target.session,
                              *physicaldisk::recommendedGroupOperations(plugin));

    // 11. One entry per hole, each named on the request URI without its query.
    const model::ControllerReads reads(*target.table, target.controllerId, target.serverId, target.session);
    // The query has to go before an id is appended: a request for ".../freespaces?a=1" must yield
    // ".../freespaces/<id>", not an id stuck behind the query.
    const std::string base = model::withoutQuery(target.uri);
    const std::string raidLevel = support::textAt(entry, "raidLevel");
    json::Array values;
    for (std::uint32_t hole : holes) {
        // The identifier packs the drive group and the hole into one number, so it is unique
        // across the groups of the controller and not just within this list. The same decimal text
        // serves as the last part of the URI and as the displayId.
        const std::string id = std::to_string(
            model::RaidUtility::freeSpaceId(ids::DriveGroup(static_cast<std::uint16_t>(driveGroupId)),
                                            ids::Hole(static_cast<std::uint16_t>(hole)))
                .value());
        json::Object self;
        std::string uri = base;
        uri.append("/").append(id);
        self["uri"] = json::String(uri);
        self["type"] = json::String("FREE-SPACE");
        json::Object properties;
        // Both RAID level members take the text of the scan entry, read once before the loop
        // because it is the same for each hole.
        properties["raidLevel"] = json::String(raidLevel);
        properties["displayRaidLevel"] = json::String(raidLevel);
        properties["displayId"] = json::String(id);
        // The size belongs to the single hole, unlike the RAID level and the settings, which the
        // holes of the group share.
        properties["size"] = model::sizeObject(
            model::freeSizeOf(entry, configuration, ids::Hole(static_cast<std::uint16_t>(hole)), reads));
        // The settings are copied from the one document read before the loop, so more holes cause
        // no more reads of the drive group.
        model::copyDriveGroupSettings(properties, driveGroup);
        json::Object value;
        value["self"] = self;
        value["properties"] = properties;
        // The ids in decimal, as their values read.
        value["uris"] =
            model::freeSpaceUris(target.serverId, std::to_string(controllerId), std::to_string(driveGroupId));
        values.Insert(value);
    }
    // 12.
    return answerList(reply, response, values);
}

// Walks the drive groups of one scan and lists the holes of each. Configuration, scan and reads
// are set up once before the loops; inside them, drive-group documents are fetched through
// DriveGroupDocuments, so the number of document reads follows the number of groups with holes,
// not the number of holes.
DriveGroupPlugin::Status DriveGroupPlugin::getControllerFreeSpaces(const RequestTarget& params,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target;
    // 1-2. The controller id is checked as for one of its free spaces, then the command table.
    static const model::OpeningPolicy policy = [] {
        model::OpeningPolicy opening = model::controllerOpening();
        // Two failures are answered differently from the usual controller opening: a bad
        // controller id and a missing command table each go through the "WithOk" form of their
        // reply.
        opening.badController = &support::Reply::schemaValidationErrorWithOk;
        opening.noTable = &support::Reply::repositoryNotInitializedWithOk;
        return opening;
    }();
    // Fills the target with the server id, controller and table used below. On failure the reply
    // already holds the answer.
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = target.controllerText;
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    // 3. The drive groups of the scan.
    const json::Array groups =
        model::driveGroupsOf(model::readArrayHelper(target.serverId, controllerText, target.session));
    // 4.
    support::RepositoryBlock config(target.table->freeConfigurationData);
    // As in the drive-group form, a non-zero status ends the request before the view is taken;
    // here it is also logged and answered as a bad request.
    const int status = readConfiguration(target, controllerId, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % status;
        return model::commandFailureBadRequest(reply, target, status);
    }
    const support::ConfigDataView configuration = config.configuration();
    // 5. Each free space of each drive group as its own resource answers it, over the scan and the
    // configuration read once; null where that resource answers none.
    const model::ControllerReads reads(*target.table, target.controllerId, target.serverId, target.session);
    // Held in a local for the rest of the method, because `documents` keeps a reference to the
    // object behind it and uses it inside the loops. Passing a temporary, as a single call can do,
    // would leave that reference dangling.
    const std::unique_ptr<support::RecommendedOperations> recommended =
        physicaldisk::recommendedGroupOperations(*this);
    const support::RecommendedOperations& operations = *recommended;
    DriveGroupDocuments documents(target.serverId, controllerText, target.session, operations);
    // Built from the prefix and the path's parts rather than from the request URI, so there is no
    // query to strip. The loop adds "/" and the identifier to it.
    const std::string controllerPath =
        utils::Preferences::get_instance()->get_uri_prefix() +
        support::childPath({"servers", target.serverId, "controllers", controllerText, "freespaces"});
    json::Array values;
    for (const json::UnknownElement& entry : groups) {
        // The group's number is read as a double and a negative one becomes 0, since converting a
        // negative double to an unsigned type is undefined. The last cast keeps the low 16 bits: 5
        // stays 5, while 70000 would become 4464.
        const double name = support::numberAt(entry, "name");
        const auto driveGroupId = static_cast<std::uint16_t>(name < 0 ? 0 : static_cast<std::uint64_t>(name));
        for (std::uint32_t hole : model::holesOf(entry, configuration)) {
            // The resource takes its drive group and hole back from the identifier.
            const ids::FreeSpace id = model::RaidUtility::freeSpaceId(
                ids::DriveGroup(driveGroupId), ids::Hole(static_cast<std::uint16_t>(hole)));
            // holeIndexOf returns the hole and writes the drive group through its second argument,
            // so `group` has a meaning only after that call. From here on the decoded pair is used
            // instead of the loop's own values, which makes the entry match what a request for
            // this identifier would find.
            ids::DriveGroup group;
            const std::uint16_t identifierHole = model::RaidUtility::holeIndexOf(id, group).value();
            const auto identifierGroup = static_cast<std::uint16_t>(group.value());
            json::Object found;
            // A decoded group that the scan does not hold gives a null in place of the entry. The
            // null counts too: with three holes in all and one of them unresolved, "count" is
            // still 3.
            if (!model::findByName(groups, identifierGroup, 64, found)) {
                values.Insert(json::UnknownElement());
                continue;
            }
            const std::string idText = std::to_string(id.value());
            const std::string groupText = std::to_string(identifierGroup);
            // The key is the decoded group's decimal text. Later holes of the same group get the
            // stored document, and the reference survives further additions to the map.
            const model::DriveGroupRead& driveGroup = documents.of(groupText);
            const model::FreeSpaceNames names{controllerPath + "/" + idText, idText, target.serverId,
                                              controllerText, groupText};
            // The size and layout come from the scan entry and the configuration, the settings
            // from the drive group's document; the decoded hole tells which space is meant.
            values.Insert(model::freeSpaceValue(names, json::UnknownElement(found), configuration,
                                                ids::Hole(identifierHole), reads, driveGroup));
        }
    }
    // 6.
    return answerList(reply, response, values);
}

} // namespace plugins
