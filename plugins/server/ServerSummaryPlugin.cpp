// The server summary plugin: its REST table, the handler and the sections
// that gather the server, controllers, alarm, alert and drive-group material.
#include "plugins/server/ServerSummaryPlugin.h"

#include "plugins/model/ControllerAlarm.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/server/DriveGroupCount.h"
#include "plugins/server/ServerDocumentBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const TEST_OPERATION = "test";

} // namespace

ServerSummaryPlugin::ServerSummaryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                         const SummaryBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ServerSummaryPlugin::~ServerSummaryPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ServerSummaryPlugin>& ServerSummaryPlugin::routes()
{
    using http::RestApi;
    using P = ServerSummaryPlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/summary", Access::Session, &P::getServerSummary},
    };
    return table;
}

ServerSummaryPlugin::Variant ServerSummaryPlugin::variantOf(const std::string& healthState)
{
    if (healthState == JC::HEALTH_CRITICAL) {
        return Variant::CRITICAL;
    }
    if (healthState == JC::HEALTH_NEED_ATTENTION) {
        return Variant::NEED_ATTENTION;
    }
    if (healthState == JC::HEALTH_OPTIMAL) {
        return Variant::OPTIMAL;
    }
    return Variant::NONE;
}

void ServerSummaryPlugin::getServerInformation(json::Object& section, const Context& context) const
{
    LOG_FUNCTION_ENTRY();
    // The operating system and the link as the server document answers them
    // (a failed controller scan leaves them out).
    const model::ServerDocumentTarget target{context.serverId, context.session,
                                             getHTTPCommand()->getURIPrefix() +
                                                 support::childPath({JC::SERVERS, context.serverId})};
    json::Object answer;
    if (server::answerServerDocument(target, answer) != HTTP::HTTP_SUCCESS_OK) {
        return;
    }
    section[JC::OSNAME] = support::copyAt(answer, JC::VALUE, JC::PROPERTIES, JC::OS, JC::FULL_NAME);
    section[JC::URI][JC::SELF] = support::copyAt(answer, JC::VALUE, JC::SELF, JC::URI);
}

void ServerSummaryPlugin::getControllersInformation(json::Object& section, const RequestTarget& params,
                                                    const Context& context) const
{
    LOG_FUNCTION_ENTRY();
    // The blocks are built from each controller's document as the
    // controllers list gathers it.
    const std::string path = support::childPath({JC::SERVERS, context.serverId, JC::CONTROLLERS});
    json::Object answer;
    // The list's route runs this same builder, and an in-process request
    // never passes the gateway (which renews a gone session only for a
    // request from outside): a list of a gone session (410) is left out as
    // any other failure.
    const Status status = m_builders.controllers(
        *this, {getHTTPCommand()->getURIPrefix() + path, params, *getHTTPCommand()}, answer);
    if (status != HTTP::HTTP_SUCCESS_OK) {
        return;
    }
    section[JC::CONTROLLERS] = support::copyAt(answer, JC::VALUE_S);
}

void ServerSummaryPlugin::getAlarmInformation(json::Object& section, std::uint32_t controller,
                                              const Context& context) const
{
    LOG_FUNCTION_ENTRY();
    // The controller number comes from a document: one past the command
    // table's indexes, or one this server does not have, has no alarm here,
    // as the alarm resource answers neither.
    const std::string controllerText = std::to_string(controller);
    const ControllerId id = model::inProcessController(context.serverId, controllerText, context.session);
    if (!id.inRange()) {
        return;
    }
    model::AlarmState state;
    if (model::readAlarmState(*context.table, id.id(), context.serverId, context.session, state) != 0 ||
        !state.present) {
        return;
    }
    const std::string uri =
        getHTTPCommand()->getURIPrefix() +
        support::childPath({JC::SERVERS, context.serverId, JC::CONTROLLERS, controllerText, JC::ALARM});
    json::Object& alarm = section[JC::ALARM];
    alarm[JC::AVAILABLE] = json::Boolean(true);
    alarm[JC::STATE] = json::String(state.enabled ? JC::PROP_ENABLED : JC::PROP_DISABLED);
    alarm[JC::URI] = json::String(uri);
    alarm[JC::OPERATIONS] = json::String(uri + "/" + JC::OPERATIONS);
}

void ServerSummaryPlugin::getAlertInformation(json::Object& section, const Context& context) const
{
    LOG_FUNCTION_ENTRY();
    json::Object answer;
    const std::string path = support::childPath(
        {JC::SERVERS, context.serverId, JC::MONITOR_CONFIG, JC::OPERATIONS, TEST_OPERATION});
    // A sub-request: the test operation is served by the monitor's plugin
    // library, which may not be loaded; then nothing answers it.
    if (support::getChild(*this, path, json::Object(), answer) != HTTP::HTTP_SUCCESS_OK) {
        return;
    }
    json::Object& alert = section[JC::MONITOR_CONFIG];
    alert[JC::AVAILABLE] = json::Boolean(true);
    alert[JC::STATE] = support::copyAt(answer, JC::VALUE, JC::PROPERTIES, JC::STATE);
    alert[JC::URI] = support::copyAt(answer, JC::VALUE, JC::SELF, JC::URI);
    alert[JC::OPERATIONS] = support::copyAt(answer, JC::VALUE, JC::SELF, JC::URI);
}

void ServerSummaryPlugin::getDriveGroupInformation(json::Object& section, std::uint32_t controller,
                                                   const Context& context) const
{
    LOG_FUNCTION_ENTRY();
    // The configuration, released on every path.
    support::RepositoryBlock config(context.table->freeConfigurationData);
    const int status = context.table->getConfigurationData(controller, config.out(), context.serverId.c_str(),
                                                           context.session.c_str());
    if (status != 0 || config.get() == nullptr) {
        utils::formatted_log_t(utils::DEBUG, "configuration of controller %1% not read: %2%") % controller %
            status;
        return;
    }
    section[JC::DRIVE_GROUP_COUNT] =
        json::Number(static_cast<double>(server::driveGroupCount(config.get(), config.size())));
    section[JC::URI] = json::String("");
}

ServerSummaryPlugin::Status ServerSummaryPlugin::getServerSummary(const RequestTarget& params,
                                                                  const json::Object& /*request*/,
                                                                  json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Context context;
    // 2. The server identifier.
    context.serverId = params.serverId();
    if (context.serverId.empty()) {
        return reply.schemaValidationError();
    }
    // 3.-5. The repository and the session.
    context.table = support::commandTable();
    if (context.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    context.session = support::sessionIdText(*getHTTPCommand());
    // 6. The success status.
    reply.success();
    // 7. The server object.
    json::Object serverSection;
    getServerInformation(serverSection, context);
    serverSection[JC::URI][JC::ROOT] = json::String(getHTTPCommand()->getRequestURI());
    response[JC::VALUE] = serverSection;
    // 8. The controllers.
    json::Object controllersSection;
    getControllersInformation(controllersSection, params, context);
    const json::Array controllers = support::arrayAt(controllersSection, JC::CONTROLLERS);
    // 9.-10. One block per controller, in the list of its health.
    context.prefix = utils::Preferences::get_instance()->get_uri_prefix();
    json::Array critical;
    json::Array needAttention;
    json::Array optimal;
    for (const json::UnknownElement& element : controllers) {
        // A state read as text: only an object with one is in a list.
        const Variant variant = variantOf(support::textAt(element, JC::PROPERTIES, JC::HEALTH, JC::STATE));
        if (variant == Variant::NONE) {
            continue;
        }
        const json::Object block =
            controllerBlock(static_cast<const json::Object&>(element), variant, context);
        (variant == Variant::CRITICAL         ? critical
         : variant == Variant::NEED_ATTENTION ? needAttention
                                              : optimal)
            .Insert(block);
    }
    // 11. The lists and the links.
    json::Object& lists = response[JC::CONTROLLER];
    lists[JC::CRITICAL] = critical;
    lists[JC::NEED_ATTENTION] = needAttention;
    lists[JC::OPTIMAL] = optimal;
    const std::string serverUri = context.prefix + "/" + JC::SERVERS + "/" + context.serverId;
    response[JC::URI][JC::SELF] = json::String(serverUri);
    response[JC::URI][JC::MONITOR_CONFIG] = json::String(serverUri + "/" + JC::MONITOR_CONFIG);
    response[JC::URIS][JC::OPERATIONS] =
        json::String(serverUri + "/" + JC::MONITOR_CONFIG + "/" + JC::OPERATIONS + "/" + TEST_OPERATION);
    return reply.success();
}

} // namespace plugins
