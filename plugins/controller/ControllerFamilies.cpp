/*
 * Picks the family that answers for a controller and passes the request on to that family's
 * builder. The controller's generation gives a family name, the name selects a set of builders,
 * and the chosen entry runs against the family's own path. Lookups that find nothing return an
 * empty entry or set, so callers need no null test.
 */
#include "plugins/controller/ControllerFamilies.h"

#include "plugins/controller/ConfigurationServiceBuilder.h"
#include "plugins/model/ControllerGeneration.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"

#include <cstdint>

namespace plugins {
namespace controller {

namespace {

using JC = constants::JsonConstants;

} // namespace

const model::FamilyEntry& FamilyBuilders::entry(model::FamilyAnswer answer) const
{
    // Static because the method returns a reference, which has to stay valid after the call.
    static const model::FamilyEntry none;
    switch (answer) {
    case model::FamilyAnswer::Diagnostic:
        return diagnostic;
    case model::FamilyAnswer::ConfigurationService:
        return configurationService;
    case model::FamilyAnswer::FirmwareFlash:
        return firmwareFlash;
    case model::FamilyAnswer::FlashUtilization:
        break;
    }
    return none;
}

const FamilyBuilders& ControllerFamilies::named(const std::string& name) const
{
    // Names are matched exactly, including letter case, so "bk" ends up with this empty set just
    // as an unknown name does.
    static const FamilyBuilders none{nullptr, {}, {}, {}};
    if (name == "BK") {
        return bk;
    }
    if (name == "ZQ") {
        return zq;
    }
    if (name == "GX3") {
        return gx3;
    }
    return none;
}

http::HTTPCommand::HTTPStatus_
answerConfigurationService(const ControllerFamilies& families, const BasePlugin& plugin,
                           const http::HTTPCommand& command, const std::string& serverId,
                           const ControllerId& controller, const std::string& requestUri,
                           const json::Object& request, json::Object& response)
{
    support::Reply reply(response);
    std::string generation;
    // On failure the lookup has already filled the reply, and the generation text must not be
    // used.
    if (!model::lookUpGeneration(controller.id(), serverId, support::sessionIdText(command), requestUri,
                                 reply, generation)) {
        return reply.status();
    }
    const std::string family = model::documentFamily(generation);
    // The family name sits between the server id and the controller segment: for server 1 and
    // family ZQ the path starts with /servers/1/ZQ/.
    const std::string path =
        support::joinedText({"/", JC::SERVERS, "/", serverId, "/", family, "/", JC::CONTROLLER, "/",
                             controller.text(), "/", JC::CONFIGURATION_SERVICE});
    // The entry is a reference into the table passed in, so that table has to live until this call
    // returns.
    return model::answerFamily(families.named(family).configurationService, plugin,
                               model::familyTarget(command, serverId, controller, path), request, response);
}

http::HTTPCommand::HTTPStatus_
answerConfigurationService(const BasePlugin& plugin, const http::HTTPCommand& command,
                           const std::string& serverId, const ControllerId& controller,
                           const std::string& requestUri, const json::Object& request, json::Object& response)
{
    // The temporary default table lives until the full call has finished, which covers the
    // references taken from it.
    return answerConfigurationService(ControllerFamilies(), plugin, command, serverId, controller, requestUri,
                                      request, response);
}

} // namespace controller
} // namespace plugins
