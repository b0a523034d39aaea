/*
 * Forwards three free functions to the static methods of ControllerPluginZQ, so a caller can get
 * the family's answers without including the plugin class. Status and response pass through
 * unchanged. No ZQBuilders are passed on, so a caller cannot choose the GX3 or GX2 builders
 * through these functions.
 */
#include "plugins/family/zq/ZQFamilyBuilder.h"

#include "plugins/family/zq/ControllerPluginZQ.h"

namespace plugins {
namespace zq {

http::HTTPCommand::HTTPStatus_ document(const BasePlugin& plugin, const model::DocumentTarget& target,
                                        json::Object& response)
{
    return ControllerPluginZQ::document(plugin, target, response);
}

http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin, const model::FamilyTarget& target,
                                          const json::Object& request, json::Object& response)
{
    return ControllerPluginZQ::diagnostic(plugin, target, request, response);
}

http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                    const model::FamilyTarget& target,
                                                    const json::Object& request, json::Object& response)
{
    return ControllerPluginZQ::configurationService(plugin, target, request, response);
}

} // namespace zq
} // namespace plugins
