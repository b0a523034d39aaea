/*
 * Binds the abstract reads of the configuration service to the command table. An instance is made
 * for a request and handed to the document builder as a ConfigServiceAccess; it stores what
 * identifies the controller and the session, not the records it reads.
 */
#pragma once

// ConfigServiceAccess over the repository's command table for one controller
// of one request, the physical-devices list built by the list's own steps.

#include "plugins/family/bk/ConfigServiceAccess.h"
#include "plugins/family/common/CommandTableAccess.h"

#include "hubrex_export.h"

struct _COMMAND_HELPER_INFO;

namespace plugins {

class BasePlugin;

namespace bk {

class HUBREX_EXPORT ConfigServiceCommandAccess : public ConfigServiceAccess {
public:
    ConfigServiceCommandAccess(const _COMMAND_HELPER_INFO& table, const BasePlugin& plugin,
                               std::uint32_t controller, const std::string& serverId,
                               const std::string& sessionId);

    int getControllerInfo(Bytes& record) override;
    int getMfcDefaults(Bytes& record) override;
    int getConfigurationAllowedOptions(Bytes& record) override;
    int getConfigurationData(Bytes& config) override;
    int getControllerAutoConfig(Bytes& record) override;
    int getLogicalDriveList(Bytes& record) override;
    int getLogicalDriveInfo(std::uint8_t targetId, Bytes& record) override;
    std::string errorText(int status) override;
    http::HTTPCommand::HTTPStatus_ getPhysicalDevices(const std::string& serverId,
                                                      const std::string& controllerText,
                                                      json::Object& answer) override;

private:
    // Initialised first because it is declared first. It is built from the constructor's arguments
    // and not from the members below, so the order does no harm.
    CommandTableAccess m_reads;
    // Held by reference, like m_plugin, so both must outlive this object; the server and session
    // ids are its own copies.
    const _COMMAND_HELPER_INFO& m_table;
    const BasePlugin& m_plugin;
    std::uint32_t m_controller;
    std::string m_serverId;
    std::string m_sessionId;
};

} // namespace bk
} // namespace plugins
