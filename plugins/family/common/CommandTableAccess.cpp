#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/health/RecommendedHealthOperationsBuilder.h"

#include "plugins/model/ControllerHealth.h"
#include "plugins/model/DeviceSummary.h"
#include "plugins/model/ListedDisks.h"
#include "plugins/model/ListedDriveGroups.h"
#include "plugins/model/ListedEnclosures.h"
#include "plugins/physicaldisk/DriveListBuilder.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace plugins {
namespace bk {

namespace {

const std::uint8_t ALL_FOREIGN_CONFIGURATIONS = 255;
const std::uint16_t CONTROLLER_ITSELF = 0xFFFF;
// A block of the repository is never taken as larger than this.
const std::size_t MAX_BLOCK = 16u << 20;

// Copies a block that states its own size in its first 32-bit word.
void copySizedBlock(const void* block, Bytes& out)
{
    out.clear();
    if (block == nullptr) {
        return;
    }
    std::size_t size = std::min<std::size_t>(drovex::loadLE(block, 4), MAX_BLOCK);
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    out.assign(bytes, bytes + std::max<std::size_t>(size, 4));
}

std::uint32_t countOf(const model::ListedEnclosures& listed)
{
    return listed.listed() ? static_cast<std::uint32_t>(listed.deviceIds.size()) : 0;
}

} // namespace

CommandTableAccess::CommandTableAccess(const _COMMAND_HELPER_INFO& table, const BasePlugin& plugin,
                                       std::uint32_t controller, std::string serverId, std::string sessionId)
    : m_table(table), m_plugin(plugin), m_controller(controller), m_serverId(std::move(serverId)),
      m_sessionId(std::move(sessionId)),
      m_shared(&table, ids::Controller(controller), m_serverId, m_sessionId)
{
}

int CommandTableAccess::read(int (*entry)(std::uint32_t, void*, const char*, const char*),
                             Bytes& record) const
{
    std::fill(record.begin(), record.end(), 0);
    return entry(m_controller, record.data(), m_serverId.c_str(), m_sessionId.c_str());
}

// Read once for the document, however many of its sections ask.
int CommandTableAccess::getControllerInfo(Bytes& record)
{
    const model::KeptRecord& kept = m_records.controllerInfo(target(), record.size());
    if (kept.bytes.size() != record.size()) {
        return read(m_table.getControllerInfo, record);
    }
    std::copy(kept.bytes.begin(), kept.bytes.end(), record.begin());
    return kept.status;
}
int CommandTableAccess::getControllerProp(Bytes& record)
{
    return read(m_table.getControllerProp, record);
}
int CommandTableAccess::getControllerTime(Bytes& record)
{
    return read(m_table.getControllerTime, record);
}
int CommandTableAccess::getControllerPersonalityInfo(Bytes& record)
{
    return read(m_table.getControllerPersonalityInfo, record);
}
int CommandTableAccess::getPCIInfo(Bytes& record)
{
    return read(m_table.getPCIInfo, record);
}
int CommandTableAccess::getControllerPCIOEMInfo(Bytes& record)
{
    return read(m_table.getControllerPCIOEMInfo, record);
}
int CommandTableAccess::getControllerBIOSData(Bytes& record)
{
    return read(m_table.getControllerBIOSData, record);
}
int CommandTableAccess::getMfcDefaults(Bytes& record)
{
    return read(m_table.getMfcDefaults, record);
}
int CommandTableAccess::getControllerMFCMFG(Bytes& record)
{
    std::fill(record.begin(), record.end(), 0);
    return m_table.getControllerMFCMFG(m_controller, record.data(), 0, m_serverId.c_str(),
                                       m_sessionId.c_str());
}
int CommandTableAccess::getPatrolReadProperties(Bytes& record)
{
    return read(m_table.getPatrolReadProperties, record);
}
int CommandTableAccess::getPatrolReadPropertiesEXT(Bytes& record)
{
    return read(m_table.getPatrolReadPropertiesEXT, record);
}
int CommandTableAccess::getCCScheduleProperties(Bytes& record)
{
    return read(m_table.getCCScheduleProperties, record);
}
int CommandTableAccess::getCCSchedulePropertiesEXT(Bytes& record)
{
    return read(m_table.getCCSchedulePropertiesEXT, record);
}
int CommandTableAccess::getControllerKeyId(Bytes& record)
{
    std::fill(record.begin(), record.end(), 0);
    return m_table.getKeyIDForDevice(m_controller, 0, CONTROLLER_ITSELF, record.data(), m_serverId.c_str(),
                                     m_sessionId.c_str());
}
int CommandTableAccess::getControllerAutoConfig(Bytes& record)
{
    std::fill(record.begin(), record.end(), 0);
    return m_table.getControllerAutoConfig(m_controller, record.data(), m_serverId.c_str(),
                                           m_sessionId.c_str(), 0, 0);
}

int CommandTableAccess::getControllerProfileInfo(Bytes& list)
{
    void* block = nullptr;
    int status =
        m_table.getControllerProfileInfo(m_controller, &block, m_serverId.c_str(), m_sessionId.c_str());
    list.clear();
    if (status == 0 && block != nullptr) {
        // The repository sizes the block to the header and the entries its count names.
        std::size_t count = drovex::loadLE(
            static_cast<const std::uint8_t*>(block) + drovex::profilelist::kEntryCount.offset, 2);
        std::size_t size = drovex::profilelist::kHeaderSize +
                           std::max<std::size_t>(count, 1) * drovex::profilelist::kEntrySize;
        const auto* bytes = static_cast<const std::uint8_t*>(block);
        list.assign(bytes, bytes + size);
    }
    std::free(block);
    return status;
}

int CommandTableAccess::getPhysicalDevicesList(Bytes& list)
{
    const model::KeptRecord& kept = m_records.read(model::ControllerRecord::DriveList, [this](Bytes& bytes) {
        void* block = nullptr;
        const int status =
            m_table.getPhysicalDevicesList(m_controller, &block, m_serverId.c_str(), m_sessionId.c_str());
        if (status == 0) {
            copySizedBlock(block, bytes);
        }
        if (block != nullptr) {
            m_table.freePhysicalDevicesList(block);
        }
        return status;
    });
    if (kept.status == 0) {
        list = kept.bytes;
    }
    return kept.status;
}

int CommandTableAccess::getPhysicalDeviceInfo(std::uint16_t deviceId, Bytes& record)
{
    int status = 0;
    const Bytes& kept = driveRecordOfSize(deviceId, record.size(), status);
    std::copy(kept.begin(), kept.end(), record.begin());
    return status;
}

const Bytes& CommandTableAccess::driveRecord(std::uint16_t deviceId, int& status)
{
    return driveRecordOfSize(deviceId, drovex::pdinfo::kSize, status);
}

const Bytes& CommandTableAccess::driveRecordOfSize(std::uint16_t deviceId, std::size_t size, int& status)
{
    const model::SharedRecord* shared = m_shared.drive(ids::Device(deviceId));
    if (shared != nullptr && shared->size() == size) {
        status = 0;
        return *shared;
    }
    const model::KeptRecord& kept = m_records.deviceInfo(target(), ids::Device(deviceId), size);
    if (kept.bytes.size() == size) {
        status = kept.status;
        return kept.bytes;
    }
    // A record of another size than the one kept is read on its own.
    m_driveRecord.assign(size, 0);
    status = m_table.getPhysicalDeviceInfo(m_controller, deviceId, m_driveRecord.data(), m_serverId.c_str(),
                                           m_sessionId.c_str());
    return m_driveRecord;
}

int CommandTableAccess::getLogicalDriveList(Bytes& record)
{
    return read(m_table.getLogicalDriveList, record);
}

int CommandTableAccess::getLogicalDriveInfo(std::uint8_t targetId, Bytes& record)
{
    const model::SharedRecord* shared = m_shared.virtualDrive(ids::Target(targetId));
    if (shared != nullptr && shared->size() == record.size()) {
        std::copy(shared->begin(), shared->end(), record.begin());
        return 0;
    }
    std::fill(record.begin(), record.end(), 0);
    return m_table.getLogicalDriveInfo(m_controller, targetId, record.data(), m_serverId.c_str(),
                                       m_sessionId.c_str());
}

int CommandTableAccess::getEnclosureList(Bytes& record)
{
    return read(m_table.getEnclosureList, record);
}

int CommandTableAccess::getEnclosureListExt(Bytes& list)
{
    void* block = nullptr;
    int status = m_table.getEnclosureListExt(m_controller, &block, m_serverId.c_str(), m_sessionId.c_str());
    if (status == 0) {
        copySizedBlock(block, list);
    }
    if (block != nullptr) {
        m_table.freeEnclosureListExt(block);
    }
    return status;
}

int CommandTableAccess::readConfigAfterImport(Bytes& config)
{
    void* block = nullptr;
    int status = m_table.readConfigAfterImport(m_controller, ALL_FOREIGN_CONFIGURATIONS, &block,
                                               m_serverId.c_str(), m_sessionId.c_str());
    if (status == 0) {
        copySizedBlock(block, config);
    }
    if (block != nullptr) {
        int released = m_table.freeConfigAfterImport(block);
        if (released != 0) {
            utils::formatted_log_t(utils::DEBUG, "Configdata Memory Cleanup Issue:%1%") % released;
        }
    }
    return status;
}

int CommandTableAccess::getDriverVersion(Bytes& record)
{
    return read(m_table.getDriverVersion, record);
}
int CommandTableAccess::getLaneConnections(Bytes& record)
{
    return read(m_table.getLaneConnections, record);
}

std::string CommandTableAccess::errorText(int status)
{
    const char* text = m_table.getErrorDesc(static_cast<std::uint32_t>(status));
    return text != nullptr ? text : "";
}

// Counted from the array scan without building the list's documents.
std::vector<std::string> CommandTableAccess::driveGroupHealthStates(const std::string& serverId,
                                                                    const std::string& controllerText)
{
    if (serverId != m_serverId) {
        return model::listedHealthStates(serverId, controllerText, m_sessionId,
                                         *physicaldisk::recommendedGroupOperations(m_plugin));
    }
    // The document's own read of the controller record stands for the list's.
    return model::listedHealthStates(serverId, controllerText, m_sessionId,
                                     *physicaldisk::recommendedGroupOperations(m_plugin), [this] {
                                         Bytes info(drovex::ctrlinfo::kSize, 0);
                                         return getControllerInfo(info);
                                     });
}

// Counted from the enclosure list's records without building the enclosures' documents.
std::uint32_t CommandTableAccess::listedEnclosureCount(const std::string& serverId,
                                                       const std::string& /*controllerText*/)
{
    if (serverId.empty()) {
        return 0;
    }
    if (serverId != m_serverId) {
        return countOf(
            model::listedEnclosures(m_table, ids::Controller(m_controller), serverId, m_sessionId));
    }
    // The drive list, the controller record and the drive records as the document read them.
    model::KnownReads known;
    known.driveList = [this] {
        Bytes list;
        return getPhysicalDevicesList(list);
    };
    known.controllerRecord = [this](Bytes& record) { return getControllerInfo(record); };
    known.driveRecord = [this](ids::Device deviceId, Bytes& record) {
        return getPhysicalDeviceInfo(deviceId.value(), record);
    };
    return countOf(
        model::listedEnclosures(m_table, ids::Controller(m_controller), serverId, m_sessionId, known));
}

// A list that cannot be read is left to the list's own answer.
bool CommandTableAccess::listedDiskIds(const std::string& serverId, std::uint16_t controllerId,
                                       std::vector<std::uint16_t>& deviceIds)
{
    if (serverId.empty() || serverId.find('/') != std::string::npos) {
        return false;
    }
    const PhysicalDeviceList list(m_table, controllerId, serverId, m_sessionId);
    if (list.status() != 0) {
        return false;
    }
    deviceIds = model::listedDiskIds(list);
    return true;
}

// The summary of the local server, as its legacy path names no server; a
// backplane counts when its own drive list shows a disk. A document of the
// local server takes the list and the drive records it reads itself.
// Two counts of one pass, written side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool CommandTableAccess::deviceSummaryCounts(const std::string& /*controllerText*/, std::uint32_t& disks,
                                             std::uint32_t& backplanes)
{
    model::DeviceSummary summary;
    int status = 0;
    if (m_serverId == utils::LOCAL_SERVER_ID) {
        Bytes list;
        status = getPhysicalDevicesList(list);
        if (status != 0) {
            return false;
        }
        const std::vector<PhysicalDeviceList::Entry> entries =
            PhysicalDeviceList::entriesOf(list.data(), list.size());
        status = model::summariseDevices(
            entries,
            [this](ids::Device device, Bytes& record) {
                return getPhysicalDeviceInfo(device.value(), record);
            },
            [&entries](ids::Enclosure backplane) { return model::enclosureHoldsDisks(entries, backplane); },
            summary);
    } else {
        status = model::summariseDevices(
            m_table, ids::Controller(m_controller), utils::LOCAL_SERVER_ID, m_sessionId,
            [&](ids::Enclosure backplane) {
                return model::enclosureHoldsDisks(m_table, ids::Controller(m_controller),
                                                  utils::LOCAL_SERVER_ID, m_sessionId, backplane);
            },
            summary);
    }
    if (status != 0) {
        return false;
    }
    disks = static_cast<std::uint32_t>(summary.disks.size());
    backplanes = static_cast<std::uint32_t>(summary.backplanes.size());
    return true;
}

namespace {

// The document's drive list, drive records and virtual-drive records, as the
// access has read them.
class AccessDriveRecords : public model::DriveRecords {
public:
    explicit AccessDriveRecords(CommandTableAccess& access) : m_access(access) {}

    int deviceIds(std::vector<ids::Device>& ids) override
    {
        Bytes list;
        const int status = m_access.getPhysicalDevicesList(list);
        if (status != 0) {
            return status;
        }
        for (const PhysicalDeviceList::Entry& entry :
             PhysicalDeviceList::entriesOf(list.data(), list.size())) {
            ids.emplace_back(entry.deviceId);
        }
        return status;
    }

    int driveRecord(ids::Device deviceId, std::vector<std::uint8_t>& record) override
    {
        return m_access.getPhysicalDeviceInfo(deviceId.value(), record);
    }

    int virtualDriveRecord(ids::Target targetId, std::vector<std::uint8_t>& record) override
    {
        return m_access.getLogicalDriveInfo(targetId.value(), record);
    }

    int driveState(ids::Device deviceId, std::uint16_t& state) override
    {
        int status = 0;
        const Bytes& record = m_access.driveRecord(deviceId.value(), status);
        if (status == 0) {
            state = static_cast<std::uint16_t>(
                drovex::ConstRecord(record.data(), record.size()).get(drovex::pdinfo::kFwState));
        }
        return status;
    }

private:
    CommandTableAccess& m_access;
};

} // namespace

http::HTTPCommand::HTTPStatus_ CommandTableAccess::controllerHealth(const std::string& serverId,
                                                                    const std::string& controllerText,
                                                                    const std::string& uri,
                                                                    const std::string& uriPrefix,
                                                                    json::Object& response)
{
    AccessDriveRecords drives(*this);
    model::HealthQuestion question;
    question.serverId = serverId;
    question.controller = ids::Controller(m_controller);
    question.controllerText = controllerText;
    question.uri = uri;
    question.uriPrefix = uriPrefix;
    question.session = m_sessionId;
    question.spec = m_healthSpec;
    const std::unique_ptr<support::RecommendedOperations> operations =
        health::recommendedHealthOperations(m_plugin);
    question.operations = operations.get();
    return model::controllerHealthAnswer(m_table, question, drives, response);
}

http::HTTPCommand::HTTPStatus_ CommandTableAccess::physicalDeviceList(const std::string& serverId,
                                                                      const std::string& controllerText,
                                                                      json::Object& response)
{
    return physicaldisk::driveListAt(m_plugin, serverId, controllerText, m_sessionId, response);
}

} // namespace bk
} // namespace plugins
