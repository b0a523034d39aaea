/*
 * Ties two POST resources to handlers that log their entry and answer success, leaving request and
 * response untouched. The constructor binds the shared route table to the new instance, so a route
 * added to the table is bound without further code here.
 */
#include "repository/plugin/RepositoryPlugin.h"

#include "plugins/support/BodyContract.h"

#include "utils/Logger.h"

namespace plugins {

RepositoryPlugin::RepositoryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

RepositoryPlugin::~RepositoryPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<RepositoryPlugin>& RepositoryPlugin::routes()
{
    // Built once, at the first call, and then shared by every plugin instance; it holds member
    // pointers, so it depends on no particular object.
    static const RouteTable<RepositoryPlugin> table = {
        {http::RestApi::POST, "/forcecache", Access::Session, &RepositoryPlugin::forceCache,
         support::noBody()},
        {http::RestApi::POST, "/controller/{controller_id}/selectivecache", Access::Session,
         &RepositoryPlugin::selectiveCache, support::noBody()},
    };
    return table;
}

http::HTTPCommand::HTTPStatus_ RepositoryPlugin::forceCache(const RequestTarget&, const json::Object&,
                                                            json::Object&)
{
    LOG_FUNCTION_ENTRY();
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ RepositoryPlugin::selectiveCache(const RequestTarget&, const json::Object&,
                                                                json::Object&)
{
    LOG_FUNCTION_ENTRY();
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
