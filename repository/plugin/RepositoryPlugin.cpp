#include "repository/plugin/RepositoryPlugin.h"

#include "utils/Logger.h"

namespace plugins {

RepositoryPlugin::RepositoryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::RepositoryPlugin::RepositoryPlugin");
    initializePluginApis();
}

RepositoryPlugin::~RepositoryPlugin()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::RepositoryPlugin::~RepositoryPlugin");
}

void RepositoryPlugin::initializePluginApis()
{
    addPluginApi(0, http::makeFunctor(this, &RepositoryPlugin::forceCache));
    addPluginApi(1, http::makeFunctor(this, &RepositoryPlugin::selectiveCache));
}

http::HTTPCommand::HTTPStatus_ RepositoryPlugin::forceCache(const ParameterMap&, const json::Object&,
                                                            json::Object&)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::RepositoryPlugin::forceCache");
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ RepositoryPlugin::selectiveCache(const ParameterMap&, const json::Object&,
                                                                json::Object&)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::RepositoryPlugin::selectiveCache");
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
