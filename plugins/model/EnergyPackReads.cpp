#include "plugins/model/EnergyPackReads.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/WholeRecords.h"

namespace plugins {
namespace model {

namespace {

// The mode list that slot 147 allocates, released through slot 148 on every
// path once the pointer is set, failures included.
class ModeList {
public:
    explicit ModeList(const _COMMAND_HELPER_INFO& table) : m_table(table) {}
    ~ModeList()
    {
        if (m_list != nullptr) {
            m_table.freeBBUModes(m_list);
        }
    }
    ModeList(const ModeList&) = delete;
    ModeList& operator=(const ModeList&) = delete;

    void** address() { return &m_list; }

    // The count and its entries: the repository hands back a block that
    // holds every entry its count names.
    Bytes bytes() const
    {
        if (m_list == nullptr) {
            return {};
        }
        const drovex::ConstRecord head(m_list, drovex::bbumodes::kEntries);
        const std::size_t size =
            drovex::bbumodes::kEntries +
            std::size_t{head.u32(drovex::bbumodes::kCount.offset)} * drovex::bbumodes::kEntrySize;
        const auto* begin = static_cast<const std::uint8_t*>(m_list);
        return Bytes(begin, begin + size);
    }

private:
    const _COMMAND_HELPER_INFO& m_table;
    void* m_list = nullptr;
};

} // namespace

int readEnergyPackRecords(const _COMMAND_HELPER_INFO& table, ids::Controller controller, const char* server,
                          const char* session, EnergyPackRecords& records,
                          const std::function<void()>& afterVpd)
{
    // Status: the pack type decides the reads below.
    records.status.assign(drovex::bbustatus::kSize, 0);
    int status = table.getBBUStatus(controller.value(), records.status.data(), server, session);
    if (status != 0) {
        return status;
    }
    const std::uint8_t type = records.status[drovex::bbustatus::kType.offset];
    const bool capacitorModule = type == drovex::bbustatus::kTypeCapacitorModule;
    // FRU texts.
    records.mfcMfg2.assign(drovex::mfcmfg2::kSize, 0);
    if ((status = table.getMfcMfg2(controller.value(), records.mfcMfg2.data(), server, session)) != 0) {
        return status;
    }
    // Design, then the mode list of a battery pack.
    records.design.assign(drovex::bbudesign::kSize, 0);
    {
        ModeList modes(table);
        status = table.getBBUDesignInfo(controller.value(), records.design.data(), server, session);
        const int modesStatus =
            capacitorModule ? 0 : table.getBBUModes(controller.value(), modes.address(), server, session);
        if (status != 0) {
            return status;
        }
        if (modesStatus != 0) {
            return modesStatus;
        }
        records.modes = modes.bytes();
    }
    // Vital product data, index by index.
    for (std::uint8_t index : vpdIndexes(type)) {
        Bytes vpd(drovex::bbuvpd::kSize, 0);
        if ((status = table.getBBUVpdInfo(controller.value(), vpd.data(), index, 0, server, session)) != 0) {
            return status;
        }
        records.vpd.emplace_back(index, vpd);
    }
    if (afterVpd) {
        afterVpd();
    }
    // TTY log state.
    records.tty.assign(drovex::bbuttystate::kSize, 0);
    if ((status = table.getBBUTtyState(controller.value(), records.tty.data(), server, session)) != 0) {
        return status;
    }
    // Capacity of a battery pack (all zero for the capacitor module).
    records.capacity.assign(drovex::bbucapacity::kSize, 0);
    if (!capacitorModule &&
        (status = table.getBBUCapacity(controller.value(), records.capacity.data(), server, session)) != 0) {
        return status;
    }
    // Learn settings.
    records.properties.assign(drovex::bbuproperties::kSize, 0);
    return table.getBBUProperties(controller.value(), records.properties.data(), server, session);
}

} // namespace model
} // namespace plugins
