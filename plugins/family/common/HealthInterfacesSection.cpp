/*
 * Writes the health, PCI, OEM and interface members of a controller document.
 * writeHealthAndInterfaces runs the writers in turn, each adding to the same properties builder.
 * Some facts come from the controller-info record already held in the context, others are fetched
 * through context.access into buffers sized for their record. A failed fetch does not stop the
 * document: the writer falls back to a default or leaves members out. The text functions turn
 * codes and bit masks into display strings, with null meaning that there is no text for the value.
 */
#include "plugins/family/common/HealthInterfacesSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "plugins/support/DocumentValues.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <utility>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const char* const MAKER_NAME = "Veltrax";

// OEM ids 2 to 10: the display names of the OEM partners.
const char* const OEM_PARTNER_NAMES[] = {
    "Norvell Systems", "Castrel Computing", "Pemberly Data",  "Quillon",         "Tessaro Technologies",
    "Ulvik Storage",   "Wrenfield",         "Yarrow Systems", "Zephran Compute",
};

const double PCI_LOCATION_UNKNOWN = 3;

void writeHealth(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    json::Object health;
    context.access.controllerHealth(context.serverId, context.controllerIdText, context.selfUri,
                                    context.uriPrefix, health);
    properties.Add(JC::HEALTH, std::move(health));
}

// The maker and sub-OEM id 0 unless the controller is a software RAID, both
// replaced by the controller's PCI OEM record when it can be read.
void writeOem(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    // A null name means that no OEM members are written. A software RAID still gets them when the
    // record below can be read, because oemDisplayName does not return null.
    const char* name = context.softwareRaid ? nullptr : MAKER_NAME;
    std::uint8_t subOemId = 0;
    Bytes oem(pcioeminfo::kSize, 0);
    if (context.access.getControllerPCIOEMInfo(oem) == 0) {
        ConstRecord r(oem.data(), oem.size());
        name = oemDisplayName(r.u8(pcioeminfo::kOemId.offset));
        subOemId = r.u8(pcioeminfo::kSubOemId.offset);
    }
    if (name != nullptr) {
        properties.Add(JC::OEM, json::String(name));
        properties.Add(JC::SUB_OEM_ID, json::Number(subOemId));
    }
}

void writeHostInterface(const ConstRecord& info, json::ObjectBuilder& properties)
{
    // The host interface flags are bits 0 to 4 of one byte.
    writeHostInterfaceMembers(hostInterfaceText(info.u8(ctrlinfo::kHostInterfacePcix.offset)), info, false,
                              properties);
}

// The speed of the first enabled lane; `fallback` when no lane gives one.
std::string pcieLaneSpeed(BKDocumentContext& context, const std::string& fallback)
{
    // Zero-filled, so the fields read below have defined values even if the call fails without
    // writing to the buffer; the count is logged before the status is checked.
    Bytes lanes(laneconnections::kSize, 0);
    int status = context.access.getLaneConnections(lanes);
    ConstRecord r(lanes.data(), lanes.size());
    std::size_t count = r.get(laneconnections::kCount);
    utils::formatted_log_t(utils::DEBUG, "retVal for getLaneConnections:%1%") % status;
    utils::formatted_log_t(utils::DEBUG, "pcieLaneConnections.count:%1%") % count;
    if (status != 0) {
        return fallback;
    }
    // The count comes from the controller, so it is capped before it is used to compute offsets
    // into the buffer.
    count = std::min(count, laneconnections::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        ConstRecord lane(lanes.data() + laneconnections::kEntries + i * laneconnections::kEntrySize,
                         laneconnections::kEntrySize);
        bool disabled = lane.flag(laneconnections::kDisabled);
        auto mask = static_cast<std::uint32_t>(lane.get(laneconnections::kSupportedLaneSpeed));
        utils::formatted_log_t(utils::DEBUG, "lane %1% disabled:%2% supportedLaneSpeed:%3%") % i % disabled %
            mask;
        // Disabled lanes are logged but do not decide the speed.
        if (disabled) {
            continue;
        }
        const char* text = laneSpeedText(mask);
        utils::formatted_log_t(utils::DEBUG, "nLaneSpeed:%1%") % mask;
        // The first enabled lane settles the result, even when its mask has no text; later lanes
        // are not tried.
        return text != nullptr ? std::string(text) : fallback;
    }
    return fallback;
}

void writeDeviceInterfaces(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    std::string type;
    std::string speeds;
    deviceInterfaceTexts(static_cast<std::uint8_t>(context.ctrlInfo.get(ctrlinfo::kDeviceInterfaceBits)),
                         type, speeds);
    // A controller with PCIe lanes gives the lane speed, read before the
    // entry is written.
    if (context.ctrlInfo.flag(ctrlinfo::kAdapterOperations5SupportPCIeLanes)) {
        // The type text found above serves as the fallback, so it has to be passed before type is
        // overwritten on the next line.
        speeds = pcieLaneSpeed(context, type);
        type = JC::VALUE_PCIE;
    }
    json::ArrayBuilder list = properties.AddArray(JC::DEVICE_INTERFACES);
    json::ObjectBuilder entry = list.AddObject();
    entry.Add(JC::TYPE, json::String(type));
    entry.Add(JC::MAX_LNK_SPEED, json::String(speeds));
}

} // namespace

const char* oemDisplayName(std::uint8_t oemId)
{
    // The table starts at id 2, so id 2 reads index 0 and id 10 reads index 8, the last one.
    // Widening the range needs more names in the table.
    if (oemId >= 2 && oemId <= 10) {
        return OEM_PARTNER_NAMES[oemId - 2];
    }
    return MAKER_NAME;
}

// Code 0 has a text of its own, so it counts as known when writeHostInterfaceMembers decides
// whether there is anything to write.
const char* pciLinkSpeedText(std::uint8_t code)
{
    switch (code) {
    case 0:
        return JC::VALUE_DEFAULT;
    case 1:
        return JC::GEN1;
    case 2:
        return JC::GEN2;
    case 3:
        return JC::GEN3;
    default:
        return nullptr;
    }
}

// The lowest set bit wins: flags 0x06 have bits 1 and 2 set and give the text at index 1, PCIe.
// Bits 5 to 7 are ignored.
const char* hostInterfaceText(std::uint8_t flags)
{
    static const char* const TEXTS[] = {"PCI-X", JC::VALUE_PCIE, "iSCSI", "SAS-3G", "SRIOV"};
    for (unsigned bit = 0; bit < sizeof TEXTS / sizeof TEXTS[0]; ++bit) {
        if (flags & (1u << bit)) {
            return TEXTS[bit];
        }
    }
    return nullptr;
}

// Each code above 0 is a single bit of the supported-speed mask, so a combined value such as 3
// gives null.
const char* laneCodeText(std::uint8_t code)
{
    switch (code) {
    case 0:
        return JC::TYPE_UNKNOWN;
    case 1:
        return JC::TYPE_2_5_GT;
    case 2:
        return JC::TYPE_5_GT;
    case 4:
        return JC::TYPE_8_GT;
    case 8:
        return JC::TYPE_16_GT;
    default:
        return nullptr;
    }
}

// Later bits overwrite earlier ones, so the highest of bits 0 to 7 remains. A mask of 0x07 leaves
// 4 and gives the 8 GT text; 0x10 leaves 16, which has no text, and gives null. An empty mask
// gives the unknown text, not null.
const char* laneSpeedText(std::uint32_t supportedMask)
{
    std::uint8_t highest = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (supportedMask & (1u << bit)) {
            highest = static_cast<std::uint8_t>(1u << bit);
        }
    }
    return laneCodeText(highest);
}

// Speeds add up while the type is replaced, so the highest set bit names the type. Bits 0x12 give
// the 3G text followed directly by the 6G text, with type SAS. With no bit set both strings end up
// empty.
void deviceInterfaceTexts(std::uint8_t bits, std::string& type, std::string& speeds)
{
    struct Row {
        const char* speed;
        const char* type;
    };
    // The row index is the bit number, so the order of the rows is fixed by the layout of the
    // interface byte.
    const Row rows[] = {
        {JC::SPI, JC::VALUE_SPI},
        {JC::LINK_SPEED_3G, JC::VALUE_SAS},
        {JC::LINK_SPEED_1_5G, JC::VALUE_SATA},
        {JC::LINK_SPEED_3G, JC::VALUE_SATA},
        {JC::LINK_SPEED_6G, JC::VALUE_SAS},
        {JC::LINK_SPEED_12G, JC::VALUE_SAS},
        {JC::LINK_SPEED_6G, JC::VALUE_SATA},
    };
    type.clear();
    speeds.clear();
    for (unsigned bit = 0; bit < 7; ++bit) {
        if (bits & (1u << bit)) {
            speeds += rows[bit].speed;
            type = rows[bit].type;
        }
    }
}

void writeHostInterfaceMembers(const char* type, const drovex::ConstRecord& info, bool always,
                               json::ObjectBuilder& properties)
{
    const char* maxSpeed = pciLinkSpeedText(info.u8(ctrlinfo::kHostInterfaceMaxPciLinkSpeed.offset));
    const char* speed = pciLinkSpeedText(info.u8(ctrlinfo::kHostInterfacePciLinkSpeed.offset));
    // Checked before AddObject, because opening the object already adds the member. Callers that
    // need it present even when empty pass always.
    if (!always && type == nullptr && maxSpeed == nullptr && speed == nullptr) {
        return;
    }
    json::ObjectBuilder host = properties.AddObject(JC::HST_INTERFACE);
    if (type != nullptr) {
        host.Add(JC::TYPE, json::String(type));
    }
    if (maxSpeed != nullptr) {
        host.Add(JC::MAX_LNK_SPEED, json::String(maxSpeed));
    }
    if (speed != nullptr) {
        host.Add(JC::NEGO_LNK_SPEED, json::String(speed));
    }
}

// Just the bus location depends on the extra call. The ids and the chip revision come from info
// and are written even when that call fails.
void writePci(BKControllerAccess& access, const drovex::ConstRecord& info, json::ObjectBuilder& properties)
{
    json::ObjectBuilder pci = properties.AddObject(JC::PCI);
    Bytes location(pciinfo::kSize, 0);
    int status = access.getPCIInfo(location);
    if (status != 0) {
        // The log entry records the failure, since the document itself shows only the substitute
        // numbers.
        utils::formatted_log_t(utils::ERROR, "getPCIInfo failed: %1%") % access.errorText(status);
        pci.Add(JC::BUS, json::Number(PCI_LOCATION_UNKNOWN));
        pci.Add(JC::DEVICE, json::Number(PCI_LOCATION_UNKNOWN));
        pci.Add(JC::FUNCTION, json::Number(PCI_LOCATION_UNKNOWN));
    } else {
        ConstRecord r(location.data(), location.size());
        pci.Add(JC::BUS, json::Number(static_cast<double>(r.get(pciinfo::kBusNumber))));
        pci.Add(JC::DEVICE, json::Number(static_cast<double>(r.get(pciinfo::kDeviceNumber))));
        pci.Add(JC::FUNCTION, json::Number(static_cast<double>(r.get(pciinfo::kFunctionNumber))));
    }
    // Reads a field of the controller-info record, not of the location record, and formats it as a
    // 16-bit hex id.
    auto hex16 = [&](Field f) {
        return json::String(support::hexId16(static_cast<std::uint16_t>(info.get(f))));
    };
    pci.Add(JC::VENDOR_ID, hex16(ctrlinfo::kPciVendorId));
    pci.Add(JC::DEVICE_ID, hex16(ctrlinfo::kPciDeviceId));
    pci.Add(JC::SUB_VENDOR_ID, hex16(ctrlinfo::kPciSubVendorId));
    pci.Add(JC::SUB_DEVICE_ID, hex16(ctrlinfo::kPciSubDeviceId));
    // The revision is passed on as two raw bytes starting at the field's offset, not as a 16-bit
    // number.
    pci.Add(JC::CHIP_REVISION, json::String(utils::Conversion::U8ArrayToString(
                                   info.bytes(ctrlinfo::kPciChipRevision.offset, 2), 2)));
}

// The order of the calls is the order in which the members are added.
void writeHealthAndInterfaces(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    writeHealth(context, properties);
    writePci(context.access, context.ctrlInfo, properties);
    writeOem(context, properties);
    writeHostInterface(context.ctrlInfo, properties);
    writeDeviceInterfaces(context, properties);
}

} // namespace bk
} // namespace plugins
