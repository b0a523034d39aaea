// The foreign-configuration plugin: its REST table and the frame its
// handlers share.
#include "plugins/foreignconfig/ForeignConfigPlugin.h"

#include "plugins/model/OpeningFrame.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"

#include "utils/Logger.h"

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

// The import names its action and nothing else (a "CLEAR" is the DELETE's):
// checked by the handler once the controller has answered, refused 400 {69639}.
const support::BodyContract& importBody()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays good for the route row that takes it.
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({"IMPORT"})}, &support::Reply::missingExpectedParameters, support::Closed::Yes);
    return contract;
}

} // namespace

ForeignConfigPlugin::ForeignConfigPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ForeignConfigPlugin::~ForeignConfigPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// The index that executeRestApi finds in the proxy's list of REST APIs also selects the handler
// here, so both lists must keep the same rows in the same order.
const RouteTable<ForeignConfigPlugin>& ForeignConfigPlugin::routes()
{
    using P = ForeignConfigPlugin;
    using http::RestApi;
    // The two templates differ only in "controllers" against "controller", yet GET on the same
    // tail reaches different handlers: the plural runs the scan, the singular the older document.
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string legacy = "/servers/{server_id}/controller/{controller_id}";
    // The reads ask for a session only, while the two rows that change the controller ask for full
    // access and also declare what body they accept.
    static const RouteTable<P> table = {
        {RestApi::GET, c + "/foreignconfiguration", Access::Session, &P::scanForeignConfiguration},
        {RestApi::GET, legacy + "/foreignconfiguration", Access::Session, &P::getForeignConfiguration},
        {RestApi::DELETE, c + "/foreignconfiguration", Access::Full, &P::clearForeignConfiguration,
         support::noBody()},
        {RestApi::POST, c + "/foreignconfiguration", Access::Full, &P::importForeignConfiguration,
         importBody()},
        {RestApi::GET, legacy + "/foreignconfigcount", Access::Session, &P::foreignConfigCount},
        {RestApi::GET, legacy + "/readconfigafterimport", Access::Session, &P::readConfigAfterImport},
        {RestApi::GET, legacy + "/foreignsparedisks", Access::Session, &P::foreignSpareDisks},
    };
    return table;
}

bool ForeignConfigPlugin::openFrame(const RequestTarget& params, support::Reply& reply, Frame& frame) const
{
    static const model::OpeningPolicy policy{
        {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Table}};
    model::OpenedTarget opened;
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, opened)) {
        return false;
    }
    // Copied only after the opening has succeeded, so a refused request leaves the frame as it
    // was, its table still null.
    frame.requestUri = opened.uri;
    frame.sessionId = opened.session;
    frame.serverId = opened.serverId;
    frame.controllerId = opened.controllerId;
    frame.controllerText = opened.controllerText;
    // The frame only borrows the table. commandFailure and scanDocument dereference it unchecked,
    // so they may run only once openFrame has returned true.
    frame.table = opened.table;
    return true;
}

// Logs the raw status, writes the refusal into the reply and hands back the HTTP status, so a
// handler can return the result directly. scanDocument calls it for nonzero statuses only.
ForeignConfigPlugin::Status ForeignConfigPlugin::commandFailure(support::Reply& reply, const Frame& frame,
                                                                int status)
{
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    return support::answerCommandFailure(reply, *frame.table, status, frame.requestUri);
}

} // namespace plugins
