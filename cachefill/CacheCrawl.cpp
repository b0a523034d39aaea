/*
 * Walks the controllers by calling one command-table entry after another with the same server and
 * session ids. getControllerList feeds each index to getControllerInfo, whose information record
 * decides which enclosure read is made and whether the energy pack is read. The drive lists lead
 * on to one details read per drive. Apart from those lists and flags the answers are dropped when
 * their buffers go out of scope, so the calls are made for their effect and not for a result. The
 * methods return nothing, so callers cannot tell a failed read from a complete one.
 */
#include "cachefill/CacheCrawl.h"

#include "utils/Logger.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace cachefill {

namespace {

// The controllers list holds at most this many indexes.
constexpr std::size_t MAX_CONTROLLERS = 64;
// The value of readConfigAfterImport that names every foreign configuration.
constexpr std::uint8_t ALL_FOREIGN_CONFIGURATIONS = 0xFF;

// A list that a command-table entry allocates, released once by its free
// entry when one was handed back.
class AllocatedList {
public:
    explicit AllocatedList(int (*release)(void*)) : m_release(release) {}
    ~AllocatedList()
    {
        // The test looks at the pointer and not at a return code, so a list that came with a
        // failing call is released as well.
        if (m_list != nullptr && m_release != nullptr) {
            m_release(m_list);
        }
    }
    // A copy would hold the same pointer and release the list a second time.
    AllocatedList(const AllocatedList&) = delete;
    AllocatedList& operator=(const AllocatedList&) = delete;
    // Getters write the list's address through this; get() stays null when they hand nothing back.
    void** out() { return &m_list; }
    const void* get() const { return m_list; }

private:
    int (*m_release)(void*);
    void* m_list = nullptr;
};

} // namespace

CacheCrawl::CacheCrawl(const _COMMAND_HELPER_INFO& table, std::string serverId, std::string sessionId)
    : m_table(table), m_serverId(std::move(serverId)), m_sessionId(std::move(sessionId))
{
}

void CacheCrawl::getControllerList()
{
    LOG_FUNCTION_ENTRY();
    std::array<std::uint16_t, MAX_CONTROLLERS> indexes{};
    std::uint8_t count = 0;
    if (m_table.getControllersList == nullptr ||
        m_table.getControllersList(indexes.data(), &count, m_serverId.c_str(), m_sessionId.c_str()) != 0) {
        return;
    }
    // The count is a byte and can say up to 255, while the array has 64 places: a count of 200
    // visits 64 indexes, a count of 3 visits three.
    const std::size_t controllers = std::min<std::size_t>(count, indexes.size());
    for (std::size_t i = 0; i < controllers; ++i) {
        getControllerInfo(indexes[i]);
    }
}

void CacheCrawl::getControllerInfo(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
    if (m_table.getControllerInfo(controller, info.data(), m_serverId.c_str(), m_sessionId.c_str()) != 0) {
        // Without this record the flags below would be read from the zeroed buffer, so the
        // controller is left out; the loop in getControllerList goes on with the next one.
        return;
    }
    const drovex::ConstRecord record(info.data(), info.size());
    // These four reads do not depend on the flags or on each other: a failure in one returns here
    // and the next still runs.
    getLogicalDrivesList(controller);
    getPhysicalDevicesList(controller);
    getConfigurationData(controller);
    getForeignConfig(controller);
    if (record.flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount)) {
        getEnclosureListExt(controller);
    } else {
        getEnclosureList(controller);
    }
    if (record.flag(drovex::ctrlinfo::kHwPresentEnergyPack)) {
        getBBUInfo(controller);
    }
}

void CacheCrawl::getLogicalDrivesList(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    namespace ll = drovex::ldlist;
    std::vector<std::uint8_t> list(ll::kSize, 0);
    if (m_table.getLogicalDriveList(controller, list.data(), m_serverId.c_str(), m_sessionId.c_str()) != 0) {
        return;
    }
    const drovex::ConstRecord record(list.data(), list.size());
    // The count comes from the controller's answer; holding it to kMaxEntries keeps the entry
    // offsets below within the fixed-size list.
    const std::size_t count = std::min<std::size_t>(record.get(ll::kCount), ll::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        // Entry i starts i whole entries after kEntries, so for i = 2 the target id lies two entry
        // sizes plus its own offset further on.
        const auto targetId =
            static_cast<std::uint8_t>(record.u8(ll::kEntries + i * ll::kEntrySize + ll::kTargetId.offset));
        std::vector<std::uint8_t> details(drovex::ldinfo::kSize, 0);
        // The return code is not looked at, so one drive that cannot be read does not stop the
        // reads of the others.
        m_table.getLogicalDriveInfo(controller, targetId, details.data(), m_serverId.c_str(),
                                    m_sessionId.c_str());
    }
}

void CacheCrawl::getPhysicalDevicesList(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    namespace pl = drovex::pdlist;
    // Declared ahead of the call so that the early return below releases the list too.
    AllocatedList list(m_table.freePhysicalDevicesList);
    if (m_table.getPhysicalDevicesList(controller, list.out(), m_serverId.c_str(), m_sessionId.c_str()) !=
            0 ||
        list.get() == nullptr) {
        return;
    }
    // The list's own size word bounds the entries read.
    const drovex::ConstRecord head(list.get(), pl::kEntries);
    // The size is raised to at least the bytes before the entries, so the subtraction below cannot
    // wrap: a size word of 0 becomes kEntries and leaves room for no entries.
    const std::size_t size = std::max<std::size_t>(head.get(pl::kSize), pl::kEntries);
    const drovex::ConstRecord record(list.get(), size);
    // The division drops a partial last entry: with room for two and a half entries and a count of
    // 5, two are visited.
    const std::size_t count =
        std::min<std::size_t>(head.get(pl::kCount), (size - pl::kEntries) / pl::kEntrySize);
    for (std::size_t i = 0; i < count; ++i) {
        const auto deviceId =
            static_cast<std::uint16_t>(record.u16(pl::kEntries + i * pl::kEntrySize + pl::kDeviceId.offset));
        // Each device starts with a fresh zeroed buffer, so nothing of the previous device's
        // details carries over.
        std::vector<std::uint8_t> details(drovex::pdinfo::kSize, 0);
        m_table.getPhysicalDeviceInfo(controller, deviceId, details.data(), m_serverId.c_str(),
                                      m_sessionId.c_str());
    }
}

void CacheCrawl::getConfigurationData(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    AllocatedList configuration(m_table.freeConfigurationData);
    // Neither the return code nor the list is examined; the guard only has to release what was
    // handed back.
    m_table.getConfigurationData(controller, configuration.out(), m_serverId.c_str(), m_sessionId.c_str());
}

void CacheCrawl::getForeignConfig(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint8_t> scan(drovex::foreignscan::kSize, 0);
    m_table.scanForeignConfig(controller, scan.data(), m_serverId.c_str(), m_sessionId.c_str());
    // Guards the list of the second read only; the scan above fills a buffer of fixed size and
    // needs no release. The second read is made whatever the scan returned.
    AllocatedList imported(m_table.freeConfigAfterImport);
    m_table.readConfigAfterImport(controller, ALL_FOREIGN_CONFIGURATIONS, imported.out(), m_serverId.c_str(),
                                  m_sessionId.c_str());
}

void CacheCrawl::getEnclosureList(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint8_t> list(drovex::encllist::kSize, 0);
    m_table.getEnclosureList(controller, list.data(), m_serverId.c_str(), m_sessionId.c_str());
}

void CacheCrawl::getEnclosureListExt(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    AllocatedList list(m_table.freeEnclosureListExt);
    m_table.getEnclosureListExt(controller, list.out(), m_serverId.c_str(), m_sessionId.c_str());
}

void CacheCrawl::getBBUInfo(std::uint16_t controller)
{
    LOG_FUNCTION_ENTRY();
    // The four energy pack reads each have their own buffer and ignore the return code, so a pack
    // that answers only some of them still gets all four requests.
    std::vector<std::uint8_t> design(drovex::bbudesign::kSize, 0);
    m_table.getBBUDesignInfo(controller, design.data(), m_serverId.c_str(), m_sessionId.c_str());
    std::vector<std::uint8_t> status(drovex::bbustatus::kSize, 0);
    m_table.getBBUStatus(controller, status.data(), m_serverId.c_str(), m_sessionId.c_str());
    std::vector<std::uint8_t> properties(drovex::bbuproperties::kSize, 0);
    m_table.getBBUProperties(controller, properties.data(), m_serverId.c_str(), m_sessionId.c_str());
    std::vector<std::uint8_t> capacity(drovex::bbucapacity::kSize, 0);
    m_table.getBBUCapacity(controller, capacity.data(), m_serverId.c_str(), m_sessionId.c_str());
}

} // namespace cachefill
