/*
 * Exposes the GX2 configuration service as a free function that forwards its arguments unchanged
 * to the static plugin method, so callers need not include the plugin class.
 */
#include "plugins/family/gx2/GX2FamilyBuilder.h"

#include "plugins/family/gx2/ControllerPluginGX2.h"

namespace plugins {
namespace gx2 {

http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                    const model::FamilyTarget& target,
                                                    const json::Object& request, json::Object& response)
{
    return ControllerPluginGX2::configurationService(plugin, target, request, response);
}

} // namespace gx2
} // namespace plugins
