/*
 * Offers the family's document, diagnostic, configuration service and firmware flash handlers as
 * free functions, each passing its arguments unchanged to the static ControllerPluginBK member of
 * the same name and returning its HTTP status.
 */
#include "plugins/family/bk/BKFamilyBuilder.h"

#include "plugins/family/bk/ControllerPluginBK.h"

namespace plugins {
namespace bk {

http::HTTPCommand::HTTPStatus_ document(const BasePlugin& plugin, const model::DocumentTarget& target,
                                        json::Object& response)
{
    return ControllerPluginBK::document(plugin, target, response);
}

http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin, const model::FamilyTarget& target,
                                          const json::Object& request, json::Object& response)
{
    // The class qualifier is needed here and in the other forwarders: without it the name would
    // find the enclosing function, which would call itself without end.
    return ControllerPluginBK::diagnostic(plugin, target, request, response);
}

http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                    const model::FamilyTarget& target,
                                                    const json::Object& request, json::Object& response)
{
    return ControllerPluginBK::configurationService(plugin, target, request, response);
}

http::HTTPCommand::HTTPStatus_ firmwareFlash(const BasePlugin& plugin, const model::FamilyTarget& target,
                                             const json::Object& request, json::Object& response)
{
    return ControllerPluginBK::firmwareFlash(plugin, target, request, response);
}

} // namespace bk
} // namespace plugins
