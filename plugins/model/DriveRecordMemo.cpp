#include "plugins/model/DriveRecordMemo.h"

#include "plugins/model/ControllerKind.h"
#include "plugins/model/DriveEnclosure.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"

namespace plugins {
namespace physicaldisk {

namespace {

using Reader = int (*)(std::uint32_t, void*, const char*, const char*);

// Reads one of the controller's own records through the command table.
auto commandRead(const DriveContext& c, Reader read)
{
    return [&c, read](std::uint8_t* data) {
        return read(c.controllerId, data, c.serverId.c_str(), c.sessionId.c_str());
    };
}

} // namespace

DriveRecordMemo::DriveRecordMemo() = default;
DriveRecordMemo::~DriveRecordMemo() = default;

const DriveRecordMemo::Record& DriveRecordMemo::controllerInfo(const DriveContext& c)
{
    return m_controller.once(Whole::Controller, drovex::ctrlinfo::kSize,
                             commandRead(c, c.table.getControllerInfo));
}

const DriveRecordMemo::Record& DriveRecordMemo::sasConnectors(const DriveContext& c)
{
    return m_controller.once(Whole::Connectors, drovex::sasconnectors::kSize,
                             commandRead(c, c.table.getSASConnectors));
}

const DriveRecordMemo::Record& DriveRecordMemo::phyConnections(const DriveContext& c)
{
    return m_controller.once(Whole::Phys, drovex::phyconnections::kSize,
                             commandRead(c, c.table.getControllerPhyConnectionsInfo));
}

const DriveRecordMemo::Record& DriveRecordMemo::laneConnections(const DriveContext& c)
{
    return m_controller.once(Whole::Lanes, drovex::laneconnections::kSize,
                             commandRead(c, c.table.getLaneConnections));
}

const DriveRecordMemo::Record& DriveRecordMemo::autoConfig(const DriveContext& c)
{
    return m_controller.once(Whole::AutoConfig, drovex::autoconfig::kSize, [&c](std::uint8_t* data) {
        const int status = c.table.getControllerAutoConfig(c.controllerId, data, c.serverId.c_str(),
                                                           c.sessionId.c_str(), 0, 0);
        utils::formatted_log_t(utils::DEBUG, "nRetVal for getControllerAutoConfig:%1%") % status;
        return status;
    });
}

const std::vector<phy::PhyEntry>& DriveRecordMemo::phys(const DriveContext& c)
{
    if (!m_phys) {
        m_phys = std::make_unique<std::vector<phy::PhyEntry>>(phy::phyEntries(phyConnections(c).bytes));
    }
    return *m_phys;
}

const std::vector<phy::LaneEntry>& DriveRecordMemo::lanes(const DriveContext& c)
{
    if (!m_lanes) {
        m_lanes = std::make_unique<std::vector<phy::LaneEntry>>(phy::laneEntries(laneConnections(c).bytes));
    }
    return *m_lanes;
}

const DriveRecordMemo::Record& DriveRecordMemo::deviceInfo(const DriveContext& c, std::uint16_t deviceId)
{
    return m_devices.once(deviceId, drovex::pdinfo::kSize, [&c, deviceId](std::uint8_t* data) {
        return c.table.getPhysicalDeviceInfo(c.controllerId, deviceId, data, c.serverId.c_str(),
                                             c.sessionId.c_str());
    });
}

bool DriveRecordMemo::generation(const DriveContext& c, std::string& name)
{
    if (!m_generation) {
        auto generation = std::make_unique<Generation>();
        generation->known = controllerGeneration(c, generation->name);
        m_generation = std::move(generation);
    }
    if (m_generation->known) {
        name = m_generation->name;
    }
    return m_generation->known;
}

const EnclosureLookup& DriveRecordMemo::enclosure(const DriveContext& c, bool extended,
                                                  std::uint16_t deviceId)
{
    const std::pair<bool, std::uint16_t> key(extended, deviceId);
    auto found = m_enclosures.find(key);
    if (found == m_enclosures.end()) {
        found = m_enclosures
                    .emplace(key, findEnclosure(c.table, c.controllerId, extended, deviceId, c.serverId,
                                                c.sessionId))
                    .first;
    }
    return found->second;
}

const EnclosurePart& DriveRecordMemo::enclosurePart(const DriveContext& c, std::uint16_t deviceId)
{
    auto found = m_parts.find(deviceId);
    if (found == m_parts.end()) {
        found = m_parts.emplace(deviceId, readEnclosurePart(c, deviceId)).first;
    }
    return found->second;
}

const KeptConfiguration& DriveRecordMemo::configuration(const DriveContext& c)
{
    if (!m_configuration) {
        m_configuration = KeptConfiguration::read(c.table, c.controllerId, c.serverId, c.sessionId);
    }
    return *m_configuration;
}

const PhysicalDeviceList& DriveRecordMemo::driveList(const DriveContext& c)
{
    if (!m_driveList) {
        m_driveList = std::make_unique<PhysicalDeviceList>(c.table, c.controllerId, c.serverId, c.sessionId);
    }
    return *m_driveList;
}

} // namespace physicaldisk
} // namespace plugins
