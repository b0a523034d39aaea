/*
 * Forwards to the static function of FlashUtilsPlugin, so that other families get the same
 * document without including the plugin's own header.
 */
#include "plugins/flash/FlashUtilizationBuilder.h"

#include "plugins/flash/FlashUtilsPlugin.h"

namespace plugins {
namespace flash {

http::HTTPCommand::HTTPStatus_ utilization(const BasePlugin& plugin, const model::FamilyTarget& target,
                                           const json::Object& request, json::Object& response)
{
    return FlashUtilsPlugin::utilization(plugin, target, request, response);
}

} // namespace flash
} // namespace plugins
