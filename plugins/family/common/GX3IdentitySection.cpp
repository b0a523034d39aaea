/*
 * Writes what the controller is, its health and its connections, as three writers that share one
 * context and do not depend on each other. Identity needs only the controller record, health is
 * filled in by the controller access, and the interfaces may also need the lane connections read.
 * The record's flags and the document line choose the form of the interface members. Nothing here
 * returns a failure: lane data that cannot be read just leaves its list empty.
 */
#include "plugins/family/common/GX3IdentitySection.h"

#include "plugins/family/common/HealthInterfacesSection.h"
#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <utility>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const char* const TYPE_GX = "GX";
const char* const SUB_TYPE_GX3 = "GX3";
const char* const SUB_TYPE_ZQ = "ZQ";
const std::uint8_t GX3_MAX_LDS = 2;
const std::size_t MIN_LANES = 2;
// The supported-speed code of the first lane.
constexpr std::size_t FIRST_LANE_SPEED = laneconnections::kEntries + 4;
constexpr BitField kLaneInformation{0x848, 4, 4, 1};

struct InterfaceBit {
    const char* speed;
    const char* type;
};
// An entry's position is its bit number in the flags, so inserting or moving one changes how the
// following bits are read. Bit 7 has no entry and is ignored.
const InterfaceBit DEVICE_INTERFACE_BITS[] = {
    {"spi", JC::VALUE_SPI}, {"3G", JC::VALUE_SAS},  {"1.5G", JC::VALUE_SATA}, {"3G", JC::VALUE_SATA},
    {"6G", JC::VALUE_SAS},  {"12G", JC::VALUE_SAS}, {"6G", JC::VALUE_SATA},
};

} // namespace

// Decided by the record alone, not by the document line: a kMaxLDs of 2 gives GX3 and any other
// value gives ZQ.
const char* subTypeText(const ConstRecord& ctrlInfo)
{
    return ctrlInfo.u8(ctrlinfo::kMaxLDs.offset) == GX3_MAX_LDS ? SUB_TYPE_GX3 : SUB_TYPE_ZQ;
}

// Flags and interface type: two fields of the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
DeviceInterface deviceInterfaceOf(std::uint8_t flags, std::uint8_t interfaceType)
{
    DeviceInterface result{interfaceType != 0 ? JC::GEN2 : JC::GEN1, ""};
    // Each set bit appends its speed, but the type is overwritten, so the highest set bit decides
    // it. Flags of 0x12 have bits 1 and 4 set: "3G" and then "6G" are appended, and the type ends
    // as the SAS of bit 4.
    for (unsigned bit = 0; bit < sizeof DEVICE_INTERFACE_BITS / sizeof DEVICE_INTERFACE_BITS[0]; ++bit) {
        if (flags & (1u << bit)) {
            result.speed += DEVICE_INTERFACE_BITS[bit].speed;
            result.type = DEVICE_INTERFACE_BITS[bit].type;
        }
    }
    return result;
}

void writeIdentity(DocumentContext& context, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    properties.Add(JC::PRODUCT_NAME, json::String(info.text(ctrlinfo::kProductName)));
    properties.Add(JC::TYPE, json::String(TYPE_GX));
    properties.Add(JC::SUB_TYPE, json::String(subTypeText(info)));
}

void writeHealth(DocumentContext& context, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    std::string sasAddress;
    // Without a host port the address field is not used and the member is written as an empty
    // text. With several ports only the first address is given.
    if (info.get(ctrlinfo::kHostPortCount) != 0) {
        sasAddress = utils::Conversion::U64ToHexString(info.get(ctrlinfo::kHostPortAddr0));
    }
    properties.Add(JC::SAS_ADDRESS, json::String(std::move(sasAddress)));
    properties.Add(JC::HEALTH, healthDocument(context));
}

json::Object healthDocument(DocumentContext& context)
{
    json::Object health;
    context.access.controllerHealth(context.serverId, context.controllerIdText, context.selfUri,
                                    context.uriPrefix, health);
    return health;
}

namespace {

// The GX2 and ZQ documents always hold "hostInterface", empty when the
// record names neither an interface nor a known speed.
void writeHostInterface(const ConstRecord& info, DocumentLine line, json::ObjectBuilder& properties)
{
    bk::writeHostInterfaceMembers(hostInterfaceText(info.u8(ctrlinfo::kHostInterfacePcix.offset)), info,
                                  line != DocumentLine::GX3, properties);
}

// Type and speed of one interface, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addInterface(json::ArrayBuilder& interfaces, const std::string& type, const std::string& speed)
{
    json::ObjectBuilder entry = interfaces.AddObject();
    entry.Add(JC::TYPE, json::String(type));
    entry.Add(JC::MAX_LNK_SPEED, json::String(speed));
}

// An empty list when the lane data cannot be read or names fewer than two lanes.
void writeDeviceInterfaces(DocumentContext& context, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    DeviceInterface device = deviceInterfaceOf(info.u8(ctrlinfo::kDeviceInterfaceBits.offset),
                                               info.u8(ctrlinfo::kDeviceInterfaceType.offset));
    // Opened before the early returns below, so the member is present even when no interface gets
    // written.
    json::ArrayBuilder interfaces = properties.AddArray(JC::DEVICE_INTERFACES);
    // Without lane information the record's own interface bits give the single entry, and the lane
    // connections are not requested.
    if (!info.flag(kLaneInformation)) {
        addInterface(interfaces, device.type, device.speed);
        return;
    }
    bk::Bytes lanes(laneconnections::kSize, 0);
    int status = context.access.getLaneConnections(lanes);
    ConstRecord r(lanes.data(), lanes.size());
    // The status is tested first, so the lane count is not consulted after a failed read.
    if (status != 0 || r.get(laneconnections::kCount) < MIN_LANES) {
        return;
    }
    const char* laneText = laneCodeText(r.u8(FIRST_LANE_SPEED));
    // laneCodeText can give null, which must not reach the std::string constructor; the type from
    // the interface bits takes its place. Only the first lane's speed is looked at, however many
    // lanes there are.
    const std::string rate = laneText != nullptr ? laneText : device.type;
    if (context.line == DocumentLine::GX3) {
        addInterface(interfaces, JC::VALUE_PCIE, rate);
    } else {
        addInterface(interfaces, rate, JC::VALUE_PCIE);
    }
}

} // namespace

// The PCI members come first, then the host interface, then the device interfaces; changing the
// order of the calls changes the order in which they are added to the document.
void writeInterfaces(DocumentContext& context, json::ObjectBuilder& properties)
{
    bk::writePci(context.access, context.ctrlInfo, properties);
    writeHostInterface(context.ctrlInfo, context.line, properties);
    writeDeviceInterfaces(context, properties);
}

} // namespace gx3
} // namespace plugins
