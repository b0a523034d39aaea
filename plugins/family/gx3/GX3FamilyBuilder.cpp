/*
 * Forwards three gx3 operations to the static methods of ControllerPluginGX, passing the
 * arguments, the response and the HTTP status through unchanged.
 */
#include "plugins/family/gx3/GX3FamilyBuilder.h"

#include "plugins/family/gx3/ControllerPluginGX.h"

namespace plugins {
namespace gx3 {

http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin, const model::FamilyTarget& target,
                                          const json::Object& request, json::Object& response)
{
    return ControllerPluginGX::diagnostic(plugin, target, request, response);
}

http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                    const model::FamilyTarget& target,
                                                    const json::Object& request, json::Object& response)
{
    return ControllerPluginGX::configurationService(plugin, target, request, response);
}

// Reaches the overload that takes a FamilyTarget. That one builds a FlashRequest from the target
// and hands it to runFirmwareFlash(), which does the checks, the flash and the reset; it does not
// use the plugin argument.
http::HTTPCommand::HTTPStatus_ firmwareFlash(const BasePlugin& plugin, const model::FamilyTarget& target,
                                             const json::Object& request, json::Object& response)
{
    return ControllerPluginGX::firmwareFlash(plugin, target, request, response);
}

} // namespace gx3
} // namespace plugins
