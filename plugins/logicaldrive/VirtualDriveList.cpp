// The virtual drives of a controller: GET /servers/{server_id}/controllers/{controller_id}/virtualdrives.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/ForeignConfiguration.h"
#include "plugins/model/ForeignIdentifier.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListEntry.h"
#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <array>
#include <utility>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

} // namespace

// The plain GET entry: it takes the URI and session from the running HTTP command and passes on
// the builder of recommended operations. It asks for no target ids, and the request body is not
// used.
LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDrives_optimized(const RequestTarget& params,
                                                                          const json::Object& /*request*/,
                                                                          json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    model::HandlerTarget start = model::start(*getHTTPCommand());
    return controllerVirtualDrives(*this,
                                   {std::move(start.uri), std::move(start.session), params, *getHTTPCommand(),
                                    m_builders.recommendedOperations},
                                   response);
}

// Does the whole list without a LogicalDrivePlugin object, so that in-process callers can run it
// with their own `plugin`. When `targetIds` is given, it receives one id for each complete entry,
// in the order of the entries.
LogicalDrivePlugin::Status LogicalDrivePlugin::controllerVirtualDrives(const BasePlugin& plugin,
                                                                       model::ControllerListTarget list,
                                                                       json::Object& response,
                                                                       std::vector<std::uint8_t>* targetIds)
{
    // 1.
    support::Reply reply(response);
    // The array is put in place before the opening of the target, the first step that can end the
    // request.
    response[JC::VALUE_S] = json::Array();
    // 2-3.
    static const model::OpeningPolicy policy = model::controllerOpening();
    model::HandlerTarget target;
    const RequestTarget& params = list.params;
    if (!model::openTarget(list.command, params, policy, reply, target)) {
        return reply.status();
    }
    // Set after the opening, so that the caller's own URI and session are the ones used from here
    // on. Both moves must also come before `session` below takes a pointer into the string; a
    // later change to `target.session` would leave that pointer dangling.
    target.uri = std::move(list.uri);
    target.session = std::move(list.session);
    const std::string& controllerText = target.controllerText;
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    const _COMMAND_HELPER_INFO& table = *target.table;
    const char* server = target.serverId.c_str();
    const char* session = target.session.c_str();
    const model::VirtualDriveReads reads(table, ids::Controller(controllerId), target.serverId,
                                         target.session);

    // 4-7.
    std::vector<std::uint8_t> targets;
    int status = model::readLogicalDriveTargets(table, ids::Controller(controllerId), target.serverId,
                                                target.session, targets);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    const std::string generation = reads.generationName();
    support::RepositoryBlock config(table.freeConfigurationData);
    status = model::readCurrentConfiguration(table, ids::Controller(controllerId), target.serverId,
                                             target.session, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    // `view`, and the drive records taken from it, are used only while `config` holds the block.
    // Each exit below resets `config` once its last use of them is over.
    const support::ConfigDataView view = config.configuration();
    const model::DriveGroupNumbering groups(
        *model::currentArrayHelper(target.serverId, controllerText, target.session));
    // Entry URIs are built on the list's URI with the query cut off: a list asked as
    // .../virtualdrives?x=1 gives .../virtualdrives/3 for target 3. The place refers to `groups`
    // without owning it, so `groups` has to outlive the loop.
    const vdrive::DocumentPlace base{model::withoutQuery(target.uri),
                                     utils::Preferences::get_instance()->get_uri_prefix(), generation,
                                     groups};

    // 8.
    support::ListEntries values(list.command, response, JC::VALUE_S);
    const vdrive::HealthRequest health = healthRequest(plugin, list.recommendedOperations);
    for (const std::uint8_t targetId : targets) {
        const std::string elementUri = base.selfUri + "/" + std::to_string(targetId);
        // A fresh zeroed record for each drive, so that nothing of the previous drive can show
        // through.
        std::array<std::uint8_t, drovex::ldinfo::kSize> ldInfo{};
        status = table.getLogicalDriveInfo(controllerId, targetId, ldInfo.data(), server, session);
        // One drive that can't be read ends the whole request; the list does not go on without it.
        if (status != 0) {
            config.reset();
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return model::commandFailure(reply, target, status);
        }
        const drovex::ConstRecord info(ldInfo.data(), ldInfo.size());
        // Tested before the configuration lookup, so a drive with this flag needs no record there.
        // It gets no entry and no id.
        if (info.flag(drovex::ldinfo::kIsEpd)) {
            continue;
        }
        std::size_t index = 0;
        // The drive came from the target list, so its absence from the configuration is answered
        // as a server error, not as an empty entry. The answer names the list's URI, not the
        // drive's.
        if (!model::findLogicalDriveRecord(view, ids::Target(targetId), index)) {
            config.reset();
            utils::formatted_log_t(utils::ERROR, "error:  LD not found (target id %1%)") % int(targetId);
            return reply.elementNotFoundAtServerError(target.uri);
        }
        const vdrive::DriveRecords drive{info, view.logicalDrive(index), view, false, targetId};
        const vdrive::DocumentPlace place{elementUri, base.uriPrefix, generation, groups};
        // Declared outside the lambda because the stop has to be seen after the entry is closed: a
        // return inside the lambda would leave only the lambda.
        vdrive::BuiltDocument built;
        values.addObject([&](json::ObjectBuilder& element) {
            model::addEntrySelf(element, elementUri, JC::TYPE_VIRTUALDRIVE);
            {
                // The inner scope destroys `properties` before `uris` is opened on the same
                // element, so the two builders never overlap.
                json::ObjectBuilder properties = element.AddObject(JC::PROPERTIES);
                built = vdrive::buildVirtualDriveDocument(properties, reads, drive, place, health);
            }
            // The links come second because they need `built.associated`, which is known once the
            // document is built. A stopped document gets none.
            if (!built.stop) {
                json::ObjectBuilder uris = element.AddObject(JC::URIS);
                vdrive::buildVirtualDriveLinks(uris, reads, drive, place, built.associated);
            }
        });
        if (built.stop) {
            // The entry keeps the members built before the document stopped.
            config.reset();
            return reply.readFailed(built.stop->code, built.stop->text);
        }
        // Reached only by complete entries, which keeps id i paired with entry i. With targets 0,
        // 1 and 2, where 1 is skipped and the document of 2 stops, the ids are {0} although two
        // entries were begun.
        if (targetIds != nullptr) {
            targetIds->push_back(targetId);
        }
    }
    values.finish();

    // 9.
    config.reset();
    const Status answer = reply.success();
    // Only a list that ran to its end gets a count here, and skipped drives are not in it.
    response[JC::COUNT] = json::UInt64(values.size());
    return answer;
}

} // namespace plugins
