// The enclosures list (GET .../enclosures).
#include "plugins/enclosure/EnclosuresPlugin.h"

#include "plugins/model/ListedEnclosures.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

EnclosuresPlugin::EnclosuresPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EnclosuresPlugin::EnclosuresPlugin");
    bindRoutes(this, routes());
}

EnclosuresPlugin::~EnclosuresPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EnclosuresPlugin::~EnclosuresPlugin");
}

const RouteTable<EnclosuresPlugin>& EnclosuresPlugin::routes()
{
    using http::RestApi;
    using P = EnclosuresPlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/enclosures", Access::Session,
         &P::getEnclosuresList},
    };
    return table;
}

EnclosuresPlugin::Status EnclosuresPlugin::getEnclosuresList(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EnclosuresPlugin::getEnclosuresList");
    support::Reply reply(response);
    try {
        // 1-5. request checks
        const std::string uri = getHTTPCommand()->getRequestURI();
        const std::string controllerText = params.controller().text();
        const std::string server = params.serverId();
        if (server.empty()) {
            return reply.invalidUriParameter();
        }
        const std::uint32_t controller = params.controller().value();
        if (!params.controller().inRange()) {
            return reply.pathIdNotANumber();
        }
        const std::string session = support::sessionIdText(*getHTTPCommand());
        // 6. command table
        const _COMMAND_HELPER_INFO* table = support::commandTable();
        if (table == nullptr) {
            return reply.repositoryNotInitialized();
        }
        const auto failed = [&](int status) {
            return support::answerCommandFailure(reply, *table, status, uri);
        };
        // 7-11. the drive list, controller information, the list in its form, multipath pass
        const enclosure::ListedEnclosures listed =
            enclosure::listedEnclosures(*table, controller, server, session);
        // 9. "values" first in every answer after the controller record
        if (listed.controllerRecordRead) {
            response[JC::VALUE_S] = json::Array();
        }
        if (listed.status != 0) {
            return failed(listed.status);
        }
        if (listed.partnerUnread) {
            return reply.resourceReservationErrorServerError();
        }
        // 12. the document of every remaining enclosure
        json::Array& values = response[JC::VALUE_S];
        for (const std::uint16_t deviceId : listed.deviceIds) {
            json::Object answer;
            support::getChild(*this,
                              support::childPath({"servers", server, "controllers", controllerText,
                                                  "enclosures", std::to_string(deviceId)}),
                              json::Object(), answer);
            const auto value = answer.Find(JC::VALUE);
            if (value != answer.end()) {
                values.Insert(value->element);
            }
        }
        // 13.
        reply.success();
        response[JC::COUNT] = json::Number(static_cast<double>(listed.deviceIds.size()));
        return reply.status();
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "plugins::EnclosuresPlugin::getEnclosuresList failed: %1%") %
            error.what();
        return reply.internalFailure();
    }
}

} // namespace plugins
