#pragma once

// What the configuration service reads from outside the plugin: the
// command-table reads of one controller and the controller's
// physical-devices list. The handler uses ConfigServiceCommandAccess over
// the repository's command table; tests hand in canned records.
//
// Each read fills the caller's buffer (zeroed first, sized to the record)
// and returns 0 or the repository's status.

#include "plugins/family/common/BKControllerAccess.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

class ConfigServiceAccess {
public:
    virtual ~ConfigServiceAccess() = default;

    virtual int getControllerInfo(Bytes& record) = 0;              // slot 2
    virtual int getMfcDefaults(Bytes& record) = 0;                 // slot 16
    virtual int getConfigurationAllowedOptions(Bytes& record) = 0; // slot 154
    // Slot 151: the configuration as the repository allocated it, released
    // (slot 152) before the call returns, on every path.
    virtual int getConfigurationData(Bytes& config) = 0;
    virtual int getControllerAutoConfig(Bytes& record) = 0;                    // slot 57, flag 0, mode 0
    virtual int getLogicalDriveList(Bytes& record) = 0;                        // slot 100
    virtual int getLogicalDriveInfo(std::uint8_t targetId, Bytes& record) = 0; // slot 101
    // The command table's text of a repository status (slot 169).
    virtual std::string errorText(int status) = 0;

    // The physical-devices list of server `serverId`'s controller
    // `controllerText` (as a path names them), as its GET answers it.
    virtual http::HTTPCommand::HTTPStatus_ getPhysicalDevices(const std::string& serverId,
                                                              const std::string& controllerText,
                                                              json::Object& answer) = 0;
};

} // namespace bk
} // namespace plugins
