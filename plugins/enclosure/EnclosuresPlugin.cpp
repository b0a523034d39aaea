// The enclosures list (GET .../enclosures).
#include "plugins/enclosure/EnclosuresPlugin.h"

#include "plugins/enclosure/EnclosureDocumentContext.h"
#include "plugins/enclosure/EnclosureListBuilder.h"
#include "plugins/enclosure/EnclosurePlugin.h"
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
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The enclosure of `context` as its own GET answers it, into `answer`; false
// when that answer holds no document (a failure, or an exception that GET
// answers 500).
bool listedEnclosure(enclosure::EnclosureDocumentContext& context, const std::string& displayId,
                     json::Object& answer)
{
    // The reply writes into this enclosure's own `answer`, so its failure never touches the
    // response of the list.
    support::Reply reply(answer);
    try {
        // The returned status is dropped on purpose; the presence of JC::VALUE below decides
        // whether there is a document.
        EnclosurePlugin::answerEnclosure(context, displayId, reply, answer);
    } catch (const std::exception& error) {
        // Catching here, inside the caller's loop, limits an exception to one enclosure. Passed
        // on, it would turn the whole list into an internal failure.
        utils::formatted_log_t(utils::ERROR, "listed enclosure %1%: %2%") % displayId % error.what();
        return false;
    }
    return answer.Find(JC::VALUE) != answer.end();
}

} // namespace

EnclosuresPlugin::EnclosuresPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // Connects the entries of the shared table to this object's handlers.
    bindRoutes(this, routes());
}

EnclosuresPlugin::~EnclosuresPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<EnclosuresPlugin>& EnclosuresPlugin::routes()
{
    using http::RestApi;
    using P = EnclosuresPlugin;
    // Built once on the first call; the handler is stored as a member pointer, so one table serves
    // every plugin object.
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/enclosures", Access::Session,
         &P::getEnclosuresList},
    };
    return table;
}

namespace {

// GET .../enclosures for `query`, its failures naming `uri`.
HTTP::HTTPStatus_ answerList(const std::string& uri, const model::ControllerResourceQuery& query,
                             json::Object& response)
{
    // Takes plain values instead of an HTTP command, so that the GET handler and
    // answerEnclosureList can share it. `uri` goes only into failure answers; the listed documents
    // get URIs of their own.
    support::Reply reply(response);
    try {
        // 1-5. request checks
        const std::string& controllerText = query.controller.text();
        const std::string& server = query.serverId;
        // The query can come from another plugin as well as from a parsed path, so the server and
        // controller are checked here and not in the handler.
        if (server.empty()) {
            return reply.invalidUriParameter();
        }
        const ids::Controller controller = query.controller.id();
        // The id is fetched above but not used before this range check has passed.
        if (!query.controller.inRange()) {
            return reply.pathIdNotANumber();
        }
        const std::string& session = query.session;
        // 6. command table
        const _COMMAND_HELPER_INFO* table = support::commandTable();
        if (table == nullptr) {
            return reply.repositoryNotInitialized();
        }
        const auto failed = [&](int status) {
            return support::answerCommandFailure(reply, *table, status, uri);
        };
        // 7-11. the drive list, controller information, the list in its form, multipath pass
        const model::ListedEnclosures listed = model::listedEnclosures(*table, controller, server, session);
        // 9. "values" first in every answer after the controller record
        if (listed.controllerRecordRead) {
            response[JC::VALUE_S] = json::Array();
        }
        // The command status is answered ahead of `partnerUnread`, so when both are set the client
        // sees the failed command.
        if (listed.status != 0) {
            return failed(listed.status);
        }
        if (listed.partnerUnread) {
            return reply.resourceReservationErrorServerError();
        }
        // 12. the document of every remaining enclosure as its own GET
        // answers it; one that GET has no document of is left out
        json::Array& values = response[JC::VALUE_S];
        // The links of the listed enclosures are built on the configured prefix, not on the prefix
        // of `uri`.
        const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
        // Declared outside the loop because each context holds a pointer to it: the enclosures of
        // one request share these records, and they have to outlive every context.
        enclosure::ListRecords kept;
        for (const std::uint16_t deviceId : listed.deviceIds) {
            const std::string deviceText = std::to_string(deviceId);
            // A fresh context for each enclosure, so nothing read for one shows up in the next. It
            // must set the same fields as EnclosurePlugin::getEnclosureInfo, as answerEnclosure
            // expects them filled; an input added there is needed here too.
            enclosure::EnclosureDocumentContext context;
            context.table = table;
            // Names the enclosure's own GET, not the list, because answerEnclosure uses this URI
            // for "self" and for the "physicalDevices" link.
            context.uri = prefix + support::childPath({"servers", server, "controllers", controllerText,
                                                       "enclosures", deviceText});
            context.server = server;
            context.session = session;
            context.controller = controller;
            context.enclosure = ids::Enclosure(deviceId);
            // The same number as `enclosure`, in the field that the device commands read.
            context.device = deviceId;
            context.kept = &kept;
            json::Object answer;
            // Only the document inside JC::VALUE is taken over. The move is fine because `answer`
            // is local to this round.
            if (listedEnclosure(context, deviceText, answer)) {
                values.Insert(std::move(answer[JC::VALUE]));
            }
        }
        // 13.
        reply.success();
        response[JC::COUNT] = json::Number(static_cast<double>(listed.deviceIds.size()));
        return reply.status();
    } catch (const std::exception& error) {
        // Catches what is thrown outside the documents themselves, such as from reading the list;
        // listedEnclosure has already absorbed exceptions from a single document.
        utils::formatted_log_t(utils::ERROR, "plugins::EnclosuresPlugin::getEnclosuresList failed: %1%") %
            error.what();
        return reply.internalFailure();
    }
}

} // namespace

EnclosuresPlugin::Status EnclosuresPlugin::getEnclosuresList(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    const http::HTTPCommand& command = *getHTTPCommand();
    // Reduces the HTTP request to its URI and a query of server, controller and session; all
    // checks are made in answerList.
    return answerList(command.getRequestURI(),
                      {params.serverId(), params.controller(), support::sessionIdText(command)}, response);
}

namespace enclosure {

// Lets another plugin obtain the list without an HTTP round trip. The URI is rebuilt from the
// query, because the asking request has a different one and failures must name the list.
HTTP::HTTPStatus_ answerEnclosureList(const BasePlugin& plugin, const model::ControllerResourceQuery& query,
                                      json::Object& response)
{
    // The URI its GET would have, below the prefix of the request that asks.
    const std::string uri =
        plugin.command().getURIPrefix() + support::childPath({JC::SERVERS, query.serverId, JC::CONTROLLERS,
                                                              query.controller.text(), JC::ENCLOSURES});
    return answerList(uri, query, response);
}

} // namespace enclosure
} // namespace plugins
