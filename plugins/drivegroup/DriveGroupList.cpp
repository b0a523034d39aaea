// The drive groups of a controller: GET /servers/{server_id}/controllers/{controller_id}/drivegroups,
// with the query foreign=1 those of its foreign configurations.
#include "plugins/drivegroup/DriveGroupsPlugin.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupProperties.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListEntry.h"
#include "plugins/model/ListedDriveGroups.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

// The foreign listing: a query whose "foreign" value reads (as a C
// conversion, on its low 8 bits) as 1.
bool foreignListing(const http::HTTPCommand& command)
{
    if (command.getQuery().empty()) {
        return false;
    }
    const std::string value = command.getQueryValue("foreign");
    const long number = std::strtol(value.c_str(), nullptr, 10);
    return static_cast<std::uint8_t>(static_cast<unsigned long>(number)) == 1;
}

} // namespace

DriveGroupsPlugin::Status DriveGroupsPlugin::getDriveGroupList(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    // 1-2.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    try {
        // 3-8.
        const std::string controllerText = params.controller().text();
        target.serverId = params.serverId();
        std::uint16_t controllerId = 0;
        if (!support::serverIdNotEmpty(target.serverId, reply) ||
            !support::readControllerId(params, reply, controllerId)) {
            return reply.status();
        }
        const bool foreign = foreignListing(*getHTTPCommand());
        target.table = model::commandTable(reply);
        if (target.table == nullptr) {
            return reply.status();
        }

        // 9. The drive groups of the scan; entries are named on the request
        // URI without its query.
        const std::shared_ptr<const json::Object> scan =
            foreign ? model::arrayHelperAnswer(target.serverId, controllerText, target.session).document
                    : model::currentArrayHelper(target.serverId, controllerText, target.session);
        const json::Array& groups = support::arrayAt(*scan, "driveGroup");
        support::ListEntries values(*getHTTPCommand(), response, "values");
        const std::string base = model::withoutQuery(target.uri);
        const model::ControllerReads reads(*target.table, controllerId, target.serverId, target.session);

        const model::OperationReader operations = support::childValueReader(*this);

        // 10. Each drive group of the listing asked for; the controller
        // information is read for the first of them.
        std::vector<std::uint8_t> ctrlInfo;
        for (const json::UnknownElement& entry : groups) {
            if (!model::listedIn(entry, foreign)) {
                continue;
            }
            const std::string displayValue = support::textAt(entry, "displayValue");
            if (ctrlInfo.empty()) {
                const int status = reads.controllerInfo(ctrlInfo);
                if (status != 0) {
                    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
                    return model::commandFailure(reply, target, status);
                }
            }
            const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
            std::string uri = base;
            uri.append("/").append(displayValue);
            utils::formatted_log_t(utils::DEBUG, "displayPiType:%1%") %
                support::numberAt(entry, "dataProtection");

            model::DriveGroupFacts facts;
            facts.displayId = displayValue;
            facts.encryption = model::encryptionOf(entry, info.flag(drovex::ctrlinfo::kOpSupportSecurity));
            facts.isTransportReady = !foreign && model::booleanOf(entry, "isTransportReady");
            facts.health = model::listedHealth(
                {*target.table, target.serverId, controllerText, target.session, operations}, entry, uri);
            model::DriveGroupStyle style;
            style.transportReadyFirst = true;
            style.virtualDriveCountAsUInt64 = true;
            style.spareIdsBy16Bits = true;

            values.addObject([&](json::ObjectBuilder& group) {
                model::addEntrySelf(group, uri, "DRIVE-GROUP");
                {
                    json::ObjectBuilder uris = group.AddObject("uris");
                    model::addDriveGroupUris(uris, uri,
                                             foreign
                                                 ? model::DriveGroupLinks::Foreign
                                                 : model::DriveGroupLinks::NativeWithConfigurationService);
                }
                json::ObjectBuilder properties = group.AddObject("properties");
                model::addDriveGroupProperties(properties, entry, facts, style);
            });
        }
        values.finish();

        // 11.
        const Status answer = reply.success();
        response["count"] = json::Number(static_cast<double>(values.size()));
        return answer;
    } catch (const utils::InputException& error) {
        return reply.exceptionRaisedServerError(error);
    }
}

} // namespace plugins
