#pragma once

// The configuration service of a GX-line controller: its limits and how
// much of them is used, whether configuration is allowed, the free target
// ids, the RAID levels, the free drives in disk groups and size groups, the
// one settings profile and the allowed and simple configurations. The GX3
// plugin answers it; the GX2 service is the same code with its own policy.
//
//     gx::CommandTableConfigurationAccess access(*table, plugin, controllerId, serverId, session);
//     return gx::buildConfigurationService(access, gx::GX3_POLICY, request, response);

#include "controllerlib/RecordAccess.h"
#include "plugins/family/common/DriveSelection.h"
#include "plugins/model/AvailableTargetIds.h"

#include "http/HTTPCommand.h"
#include "plugins/support/ConfigDataView.h"
#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class BasePlugin;

namespace gx {

using Bytes = std::vector<std::uint8_t>;

// What the service reads from outside: three controller commands, the
// command table's text of a status and the physical-devices collection.
// Every read returns 0 or the repository's status.
class HUBREX_EXPORT ConfigurationAccess {
public:
    virtual ~ConfigurationAccess() = default;
    virtual int getControllerInfo(Bytes& record) = 0;              // slot 2, CtrlInfo
    virtual int getConfigurationAllowedOptions(Bytes& record) = 0; // slot 154, 4 bytes
    // Slots 151/152: `config` receives the block the repository returned,
    // which goes back to the repository before the call returns.
    virtual int getConfigurationData(Bytes& config) = 0;
    virtual std::string errorText(int status) = 0; // slot 169
    // The physical-devices list of server `serverId`'s controller
    // `controllerText` (as a path names them), as its GET answers it.
    virtual http::HTTPCommand::HTTPStatus_ getPhysicalDevices(const std::string& serverId,
                                                              const std::string& controllerText,
                                                              json::Object& answer) = 0;
};

// The access over the repository's command table for one controller.
class HUBREX_EXPORT CommandTableConfigurationAccess : public ConfigurationAccess {
public:
    CommandTableConfigurationAccess(const _COMMAND_HELPER_INFO& table, const BasePlugin& plugin,
                                    std::uint16_t controllerId, std::string serverId, std::string session);

    int getControllerInfo(Bytes& record) override;
    int getConfigurationAllowedOptions(Bytes& record) override;
    int getConfigurationData(Bytes& config) override;
    std::string errorText(int status) override;
    http::HTTPCommand::HTTPStatus_ getPhysicalDevices(const std::string& serverId,
                                                      const std::string& controllerText,
                                                      json::Object& answer) override;

private:
    const _COMMAND_HELPER_INFO& m_table;
    const BasePlugin& m_plugin;
    std::uint16_t m_controllerId;
    std::string m_serverId;
    std::string m_session;
};

// Where the families' services differ.
struct ConfigurationServicePolicy {
    // "maxLimit"/"virtualDrivePerDriveGroup" only for a controller whose
    // maximum of virtual drives is 2 (else 0); false: always.
    bool virtualDrivesPerGroupOnlyOnGxLine;
    // A failed physical-devices request is also logged.
    bool logPhysicalDevicesFailure;
};

HUBREX_EXPORT extern const ConfigurationServicePolicy GX3_POLICY;
// The GX2 service: "virtualDrivePerDriveGroup" always, the failed
// physical-devices request logged.
HUBREX_EXPORT extern const ConfigurationServicePolicy GX2_POLICY;

// How the GX line reads the physical devices: every drive counts, EPD ones
// too; the size groups are numbered on from 10, whatever ids the disk
// groups carry.
HUBREX_EXPORT extern const family::DriveClassRule GX_DRIVE_CLASSES;
HUBREX_EXPORT extern const family::SubgroupNumbering GX_SUBGROUP_NUMBERING;

struct ConfigurationServiceRequest {
    std::string serverId;       // as it came in the path
    std::string controllerText; // as it came in the path
    std::string requestUri;
    std::string uriPrefix;
};

// The document of a validated request: "value" ("self", "uris",
// "properties") and "status", or a failure's "status" alone (a
// PluginException answers 500, an InputException 400, each with its own code
// and message).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
buildConfigurationService(ConfigurationAccess& access, const ConfigurationServicePolicy& policy,
                          const ConfigurationServiceRequest& request, json::Object& response);

} // namespace gx
} // namespace plugins
