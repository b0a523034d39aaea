/*
 * Answers a flash-utilization request by aiming a target at this server, marking its controller
 * when the server has none by that id, and running the one builder handed in through answerFamily
 * into the caller's object.
 */
#include "plugins/model/FlashUtilizationAnswer.h"

#include "plugins/support/JoinedText.h"
#include "plugins/support/MissingController.h"

#include "utils/ServerIdentity.h"

namespace plugins {
namespace model {

http::HTTPCommand::HTTPStatus_ flashUtilizationAnswer(const BasePlugin& plugin,
                                                      const http::HTTPCommand& command,
                                                      const ControllerId& controller, FamilyBuilder builder,
                                                      json::Object& answer)
{
    FamilyTarget target =
        familyTarget(command, utils::LOCAL_SERVER_ID, controller,
                     support::joinedText({"/controller/", controller.text(), "/flashUtilization"}));
    // The flash resource's path names no server: its controller is one of this server's.
    if (support::namesMissingController(utils::LOCAL_SERVER_ID, target.controller, target.session)) {
        // No early return: the marked target still goes to answerFamily, so the status for a
        // missing controller comes from there too.
        target.controller.markNamesNothing();
    }
    answer = json::Object();
    return answerFamily({builder}, plugin, target, json::Object(), answer);
}

} // namespace model
} // namespace plugins
