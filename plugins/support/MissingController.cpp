#include "plugins/support/MissingController.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibCommand.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"
#include "utils/ServerIdentity.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

bool namesMissingController(const RequestTarget& params, const http::HTTPCommand& command)
{
    // The older templates name no server: they act on this one.
    const bool namesServer = params.id(PathValue::Server).present();
    // Asked only of a controller in range: the session is read for the list.
    return params.controller().inRange() &&
           namesMissingController(namesServer ? params.serverId() : utils::LOCAL_SERVER_ID,
                                  params.controller(), sessionIdText(command));
}

bool namesMissingController(const std::string& serverId, const ControllerId& controller,
                            const std::string& sessionId)
{
    if (!controller.inRange() || serverId.empty() || namesRemoteServer(serverId)) {
        return false;
    }
    const _COMMAND_HELPER_INFO* table = commandTable();
    if (table == nullptr || table->getControllersList == nullptr) {
        return false;
    }
    // The local server's list is the repository's copy in memory: no
    // controller command is sent.
    std::uint16_t indexes[drovex::kMaxControllers] = {};
    std::uint8_t count = 0;
    if (table->getControllersList(indexes, &count, serverId.c_str(), sessionId.c_str()) != 0) {
        return false;
    }
    for (std::uint8_t i = 0; i < count && i < drovex::kMaxControllers; ++i) {
        if (indexes[i] == controller.value()) {
            return false;
        }
    }
    return true;
}

} // namespace support
} // namespace plugins
