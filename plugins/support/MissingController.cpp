#include "plugins/support/MissingController.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibCommand.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

namespace {

const char* const LOCAL_SERVER = "0";

} // namespace

bool namesMissingController(const RequestTarget& params, const http::HTTPCommand& command)
{
    const PathId& controller = params.controller();
    // The older templates name no server: they act on this one.
    const bool namesServer = params.id(PathValue::Server).present();
    const std::string serverId = namesServer ? params.serverId() : LOCAL_SERVER;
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
    if (table->getControllersList(indexes, &count, serverId.c_str(), sessionIdText(command).c_str()) != 0) {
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
