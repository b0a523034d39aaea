#include "plugins/batch/BatchPluginProxy.h"

#include "plugins/batch/BatchPlugin.h"

namespace plugins {

const char* const BatchPluginProxy::BATCH_RESOURCE = "/servers/{server_id}/batch";

BatchPluginProxy::BatchPluginProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
{
    addSupportedRestApi(http::RestApi(http::RestApi::POST, BATCH_RESOURCE, true));
}

BatchPluginProxy::~BatchPluginProxy() = default;

BasePlugin* BatchPluginProxy::createPlugin(http::HTTPCommand* command) const
{
    return new BatchPlugin(command, this);
}

} // namespace plugins
