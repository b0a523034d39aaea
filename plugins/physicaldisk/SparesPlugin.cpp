/*
 * Serves the list of a controller's spares and a single spare, both as GET for a session. The
 * constructor binds the table from routes(), and each handler passes the path values, the request
 * URI and the session id to the model, which fills the response and gives the status. Both
 * handlers also lend the model a RecommendedDriveOperations made from this plugin.
 */
#include "plugins/physicaldisk/SparesPlugin.h"

#include "plugins/model/SpareDocument.h"
#include "plugins/model/SpareList.h"
#include "plugins/physicaldisk/RecommendedDriveOperations.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

SparesPlugin::SparesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // The table is static and holds member pointers, so each plugin object has to bind it to
    // itself.
    bindRoutes(this, routes());
}

SparesPlugin::~SparesPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<SparesPlugin>& SparesPlugin::routes()
{
    using http::RestApi;
    // Declared ahead of the table because the table's first row reads it while being initialised.
    static const std::string spares = "/servers/{server_id}/controllers/{controller_id}/spares";
    static const RouteTable<SparesPlugin> table = {
        {RestApi::GET, spares, Access::Session, &SparesPlugin::getSparesList},
        {RestApi::GET, model::SPARE_ROUTE, Access::Session, &SparesPlugin::getSparesInfo},
    };
    return table;
}

SparesPlugin::Status SparesPlugin::getSparesList(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // The operations object is a temporary that lives until this call returns, so it serves only
    // work done within the call.
    return model::answerSpareList(physicaldisk::RecommendedDriveOperations(*this), params,
                                  getHTTPCommand()->getRequestURI(),
                                  support::sessionIdText(*getHTTPCommand()), response);
}

SparesPlugin::Status SparesPlugin::getSparesInfo(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return model::answerSpare(physicaldisk::RecommendedDriveOperations(*this), params,
                              getHTTPCommand()->getRequestURI(), support::sessionIdText(*getHTTPCommand()),
                              nullptr, response);
}

} // namespace plugins
