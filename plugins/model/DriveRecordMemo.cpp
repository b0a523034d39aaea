#include "plugins/model/DriveRecordMemo.h"

#include "plugins/model/ControllerKind.h"
#include "plugins/model/DriveEnclosure.h"
#include "plugins/model/DriveVocabulary.h"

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

const DriveRecordMemo::Record& readOnce(std::unique_ptr<DriveRecordMemo::Record>& slot, const DriveContext& c,
                                        std::size_t size, Reader read)
{
    if (!slot) {
        auto record = std::make_unique<DriveRecordMemo::Record>();
        record->bytes.assign(size, 0);
        record->status = read(c.controllerId, record->bytes.data(), c.serverId.c_str(), c.sessionId.c_str());
        slot = std::move(record);
    }
    return *slot;
}

} // namespace

DriveRecordMemo::DriveRecordMemo() = default;
DriveRecordMemo::~DriveRecordMemo() = default;

const DriveRecordMemo::Record& DriveRecordMemo::controllerInfo(const DriveContext& c)
{
    return readOnce(m_controller, c, drovex::ctrlinfo::kSize, c.table.getControllerInfo);
}

const DriveRecordMemo::Record& DriveRecordMemo::sasConnectors(const DriveContext& c)
{
    return readOnce(m_connectors, c, drovex::sasconnectors::kSize, c.table.getSASConnectors);
}

const DriveRecordMemo::Record& DriveRecordMemo::phyConnections(const DriveContext& c)
{
    return readOnce(m_phys, c, drovex::phyconnections::kSize, c.table.getControllerPhyConnectionsInfo);
}

const DriveRecordMemo::Record& DriveRecordMemo::laneConnections(const DriveContext& c)
{
    return readOnce(m_lanes, c, drovex::laneconnections::kSize, c.table.getLaneConnections);
}

const DriveRecordMemo::Record& DriveRecordMemo::autoConfig(const DriveContext& c)
{
    if (!m_autoConfig) {
        auto record = std::make_unique<Record>();
        record->bytes.assign(drovex::autoconfig::kSize, 0);
        record->status = c.table.getControllerAutoConfig(c.controllerId, record->bytes.data(),
                                                         c.serverId.c_str(), c.sessionId.c_str(), 0, 0);
        utils::formatted_log_t(utils::DEBUG, "nRetVal for getControllerAutoConfig:%1%") % record->status;
        m_autoConfig = std::move(record);
    }
    return *m_autoConfig;
}

const DriveRecordMemo::Record& DriveRecordMemo::deviceInfo(const DriveContext& c, std::uint16_t deviceId)
{
    auto found = m_devices.find(deviceId);
    if (found == m_devices.end()) {
        Record record;
        record.bytes.assign(drovex::pdinfo::kSize, 0);
        record.status = c.table.getPhysicalDeviceInfo(c.controllerId, deviceId, record.bytes.data(),
                                                      c.serverId.c_str(), c.sessionId.c_str());
        found = m_devices.emplace(deviceId, std::move(record)).first;
    }
    return found->second;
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

const json::Object& DriveRecordMemo::inquiryIdentity(const DriveContext& c, std::uint16_t deviceId)
{
    auto found = m_identities.find(deviceId);
    if (found == m_identities.end()) {
        const Record& record = deviceInfo(c, deviceId);
        const drovex::ConstRecord drive(record.bytes.data(), record.bytes.size());
        json::Object identity;
        addInquiryIdentity(identity, drovex::ConstRecord(drive.bytes(drovex::pdinfo::kInquiryData,
                                                                     drovex::pdinfo::kInquiryDataSize),
                                                         drovex::pdinfo::kInquiryDataSize));
        found = m_identities.emplace(deviceId, std::move(identity)).first;
    }
    return found->second;
}

const json::Object& DriveRecordMemo::enclosureDetails(const DriveContext& c, bool extended,
                                                      std::uint16_t deviceId)
{
    const std::pair<bool, std::uint16_t> key(extended, deviceId);
    auto found = m_details.find(key);
    if (found == m_details.end()) {
        found = m_details.emplace(key, physicaldisk::enclosureDetails(enclosure(c, extended, deviceId).entry))
                    .first;
    }
    return found->second;
}

} // namespace physicaldisk
} // namespace plugins
