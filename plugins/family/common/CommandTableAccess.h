#pragma once

// BKControllerAccess over the repository's command table for one controller
// of one request, with child requests run by the plugin. A document reads
// the controller record, the drive list and each drive record once, however many of its sections
// ask for them, its health included; the drive and virtual-drive records
// come from those the requests share while the repository's cache stays as
// it was (SharedRecords.h) when there are such.

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/model/CommandRecords.h"
#include "plugins/model/SharedRecords.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class BasePlugin;

namespace bk {

class HUBREX_EXPORT CommandTableAccess : public BKControllerAccess {
public:
    CommandTableAccess(const _COMMAND_HELPER_INFO& table, const BasePlugin& plugin, std::uint32_t controller,
                       std::string serverId, std::string sessionId);

    // The health-spec file that controllerHealth states the health by,
    // already read by the request (null: read by each health answer).
    void useHealthSpec(std::shared_ptr<const json::Object> spec) { m_healthSpec = std::move(spec); }

    int getControllerInfo(Bytes& record) override;
    int getControllerProp(Bytes& record) override;
    int getControllerTime(Bytes& record) override;
    int getControllerPersonalityInfo(Bytes& record) override;
    int getPCIInfo(Bytes& record) override;
    int getControllerPCIOEMInfo(Bytes& record) override;
    int getControllerBIOSData(Bytes& record) override;
    int getMfcDefaults(Bytes& record) override;
    int getControllerMFCMFG(Bytes& record) override;
    int getPatrolReadProperties(Bytes& record) override;
    int getPatrolReadPropertiesEXT(Bytes& record) override;
    int getCCScheduleProperties(Bytes& record) override;
    int getCCSchedulePropertiesEXT(Bytes& record) override;
    int getControllerKeyId(Bytes& record) override;
    int getControllerAutoConfig(Bytes& record) override;
    int getControllerProfileInfo(Bytes& list) override;
    int getPhysicalDevicesList(Bytes& list) override;
    int getPhysicalDeviceInfo(std::uint16_t deviceId, Bytes& record) override;
    // The record as the document keeps it, without a copy.
    const Bytes& driveRecord(std::uint16_t deviceId, int& status) override;
    int getLogicalDriveList(Bytes& record) override;
    int getLogicalDriveInfo(std::uint8_t targetId, Bytes& record) override;
    int getEnclosureList(Bytes& record) override;
    int getEnclosureListExt(Bytes& list) override;
    int readConfigAfterImport(Bytes& config) override;
    int getDriverVersion(Bytes& record) override;
    int getLaneConnections(Bytes& record) override;
    std::string errorText(int status) override;
    std::vector<std::string> driveGroupHealthStates(const std::string& serverId,
                                                    const std::string& controllerText) override;
    std::uint32_t listedEnclosureCount(const std::string& serverId,
                                       const std::string& controllerText) override;
    bool listedDiskIds(const std::string& serverId, std::uint16_t controllerId,
                       std::vector<std::uint16_t>& deviceIds) override;
    bool deviceSummaryCounts(const std::string& controllerText, std::uint32_t& disks,
                             std::uint32_t& backplanes) override;
    http::HTTPCommand::HTTPStatus_ controllerHealth(const std::string& serverId,
                                                    const std::string& controllerText, const std::string& uri,
                                                    const std::string& uriPrefix,
                                                    json::Object& response) override;
    http::HTTPCommand::HTTPStatus_ physicalDeviceList(const std::string& serverId,
                                                      const std::string& controllerText,
                                                      json::Object& response) override;

private:
    // Calls an entry of the common form (index, buffer, server id, token).
    int read(int (*entry)(std::uint32_t, void*, const char*, const char*), Bytes& record) const;
    // The drive record of `deviceId` at `size` bytes: the shared one, else
    // the one the document keeps, else read on its own into m_driveRecord.
    // Valid until the next call.
    const Bytes& driveRecordOfSize(std::uint16_t deviceId, std::size_t size, int& status);

    model::CommandTarget target() const
    {
        return model::CommandTarget{m_table, ids::Controller(m_controller), m_serverId, m_sessionId};
    }

    const _COMMAND_HELPER_INFO& m_table;
    const BasePlugin& m_plugin;
    std::uint32_t m_controller;
    std::string m_serverId;
    std::string m_sessionId;
    // The records kept for the document's sections.
    model::CommandRecords m_records;
    Bytes m_driveRecord; // a drive record read on its own (another size than the kept one)
    model::RequestSharedRecords m_shared;
    std::shared_ptr<const json::Object> m_healthSpec;
};

} // namespace bk
} // namespace plugins
