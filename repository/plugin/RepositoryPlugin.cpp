#include "repository/plugin/RepositoryPlugin.h"

#include "utils/Logger.h"

namespace plugins {

RepositoryPlugin::RepositoryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::RepositoryPlugin::RepositoryPlugin");
    bindRoutes(this, routes());
}

RepositoryPlugin::~RepositoryPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::RepositoryPlugin::~RepositoryPlugin");
}

const RouteTable<RepositoryPlugin>& RepositoryPlugin::routes()
{
    static const RouteTable<RepositoryPlugin> table = {
        {http::RestApi::POST, "/forcecache", Access::Session, &RepositoryPlugin::forceCache},
        {http::RestApi::POST, "/controller/{controller_id}/selectivecache", Access::Session,
         &RepositoryPlugin::selectiveCache},
    };
    return table;
}

http::HTTPCommand::HTTPStatus_ RepositoryPlugin::forceCache(const RequestTarget&, const json::Object&,
                                                            json::Object&)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::RepositoryPlugin::forceCache");
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ RepositoryPlugin::selectiveCache(const RequestTarget&, const json::Object&,
                                                                json::Object&)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::RepositoryPlugin::selectiveCache");
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
