/*
 * Turns raw controller and drive records into the texts that describe an enclosure's attachment.
 * Nothing is read from the controller here: the records come in as byte vectors, and further reads
 * go through callbacks supplied by the caller. connectorsText picks the port of each SAS path and
 * asks for its name, which phyCountAndName can build by matching phys to that port and looking up
 * their connectors. Location and path state are worked out separately from the same drive record.
 */
#include "plugins/enclosure/EnclosureLocation.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

#include <algorithm>

namespace plugins {
namespace enclosure {

namespace pd = drovex::pdinfo;
namespace sc = drovex::sasconnectors;
namespace pc = drovex::phyconnections;

namespace {

// Marks a path that has no connector.
constexpr std::uint32_t kNoConnector = 0xFF;
// Marks a missing device id, and is also the index that partnerConnectorName reports as
// "Internal".
constexpr std::uint32_t kNoDevice = 0xFFFF;

drovex::ConstRecord view(const Bytes& record)
{
    return drovex::ConstRecord(record.data(), record.size());
}

// The connectors the record holds: min(count, 8).
std::uint32_t heldConnectors(const Bytes& sasConnectors)
{
    // The cap keeps a count above the capacity from leading to entries beyond the end of the
    // table.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(view(sasConnectors).get(sc::kCount), sc::kCapacity));
}

// Does no range check, so callers must bound the index first.
std::size_t connectorBase(std::uint32_t index)
{
    return sc::kEntries + index * sc::kEntrySize;
}

std::string nameAt(const Bytes& sasConnectors, std::uint32_t index)
{
    return view(sasConnectors).text(connectorBase(index) + sc::kFullName.offset, sc::kFullName.width);
}

// Path 1 counts only when path 0 has no connector: 255 and 2 give 2, while 255 and 255 give 255,
// which callers must still handle.
std::uint32_t firstConnectorIndex(const drovex::ConstRecord& info)
{
    const auto path0 = static_cast<std::uint32_t>(info.get(pd::kConnectorIndex0));
    return path0 != kNoConnector ? path0 : static_cast<std::uint32_t>(info.get(pd::kConnectorIndex1));
}

std::string joined(const std::string& name, const std::string& next)
{
    return name.empty() ? next : name + " & " + next;
}

} // namespace

PhyCapabilities phyCapabilities(const Bytes& ctrlInfo)
{
    namespace ci = drovex::ctrlinfo;
    const drovex::ConstRecord r = view(ctrlInfo);
    PhyCapabilities caps;
    caps.moreThan8Phys = r.flag(ci::kAdapterOperationsSupportMoreThan8Phys);
    caps.moreThan16Phys = r.flag(ci::kAdapterOperations3SupportMoreThan16Phys);
    caps.multipath = r.flag(ci::kAdapterOperationsSupportMultipath);
    return caps;
}

bool enclosureLocationText(const Bytes& pdInfo, const Bytes& sasConnectors, std::string& text)
{
    const std::uint32_t index = firstConnectorIndex(view(pdInfo));
    // Covers both a path without a connector and an index the record does not hold. With three
    // connectors, index 255 gives "INTERNAL" and index 5 gives "UNKNOWN".
    if (index >= heldConnectors(sasConnectors)) {
        text = index == kNoConnector ? "INTERNAL" : "UNKNOWN";
        return true;
    }
    static const char* const texts[] = {"UNKNOWN", "RESERVED", "INTERNAL", "EXTERNAL"};
    const std::uint64_t code = view(sasConnectors).get(connectorBase(index) + sc::kLocation.offset, 1);
    // The code comes from the record and may exceed the table. Code 3 gives "EXTERNAL"; code 4
    // returns false and leaves the text untouched.
    if (code >= sizeof texts / sizeof texts[0]) {
        return false;
    }
    text = texts[code];
    return true;
}

std::string connectorName(const Bytes& sasConnectors, std::uint32_t index)
{
    return index < sc::kCapacity ? nameAt(sasConnectors, index) : "Unknown";
}

// Tests the held connectors first, so the special value 65535 is looked at only when no entry
// matches.
std::string partnerConnectorName(const Bytes& sasConnectors, std::uint32_t index)
{
    if (index < heldConnectors(sasConnectors)) {
        return nameAt(sasConnectors, index);
    }
    return index == kNoDevice ? "Internal" : "Unknown";
}

std::vector<std::string> connectionStatus(const Bytes& pdInfo)
{
    unsigned v = view(pdInfo).get(pd::kPathStatus) & 0x0F;
    // No bit set is reported as four good paths, not as four broken ones.
    if (v == 0) {
        return {"OK", "OK", "OK", "OK"};
    }
    std::vector<std::string> states;
    // Goes from the lowest bit up and stops after the highest one set, so the length varies: 5
    // (binary 0101) gives OK, BROKEN, OK, and 8 gives three BROKEN and then OK.
    for (; v > 0; v >>= 1) {
        states.push_back((v & 1) ? "OK" : "BROKEN");
    }
    return states;
}

// Counts the phys that belong to the port and names the connectors they use. Eight matching phys
// of an enclosure device, four on connector 0 named A and then four on connector 1 named B, give
// "A & B x8" without multipath. Four phys on A with a multipath partner on B give "A x4 & B x4".
std::string phyCountAndName(std::uint8_t port, const Bytes& phyConnections, const PhyWalkInput& input,
                            const PhyCapabilities& caps, const Bytes& pdInfo, std::uint32_t typeCode)
{
    const drovex::ConstRecord phys = view(phyConnections);
    const drovex::ConstRecord info = view(pdInfo);
    const bool inEnclosure = info.get(pd::kEnclDeviceId) != kNoDevice;
    const bool multipath = caps.multipath && info.get(pd::kEnclPartnerDeviceId) != kNoDevice;
    const std::uint64_t count = std::min<std::uint64_t>(phys.get(pc::kCount), pc::kCapacity);
    std::string phyName;
    std::string partnerName;
    unsigned n = 0;
    bool widePort = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t base = pc::kEntries + static_cast<std::size_t>(i) * pc::kEntrySize;
        // The fields are described relative to one entry, so copies are shifted by the entry's
        // base. An entry counts only if its port number is also marked valid.
        drovex::BitField portField = pc::kSasPortNumber;
        drovex::BitField validField = pc::kSasPortNumberValid;
        portField.offset += base;
        validField.offset += base;
        if (phys.get(portField) != port || !phys.flag(validField)) {
            continue;
        }
        ++n;
        if (input.sasConnectors == nullptr) {
            return phyName;
        }
        const Bytes& connectors = *input.sasConnectors;
        const auto c = static_cast<std::uint32_t>(phys.get(base + pc::kConnectorIndex.offset, 1));
        // From the fifth matching phy on, the port is taken to span two connectors: connector 0
        // goes to the first name and any other to the second.
        if (inEnclosure && n > 4) {
            (c == 0 ? phyName : partnerName) = connectorName(connectors, c);
            widePort = true;
        } else {
            phyName = connectorName(connectors, c);
        }
        if (multipath && input.partnerInfo) {
            const Bytes partner = input.partnerInfo();
            const drovex::ConstRecord p = view(partner);
            // Tries the partner's path 0, then its path 1, and settles on connector 0 when neither
            // has one.
            auto index = static_cast<std::uint32_t>(p.get(pd::kConnectorIndex0));
            if (index == kNoConnector) {
                index = static_cast<std::uint32_t>(p.get(pd::kConnectorIndex1));
                if (index == kNoConnector) {
                    index = 0;
                }
            }
            partnerName = partnerConnectorName(connectors, index);
        }
    }
    // For this type the bare connector name is returned, without the phy count or the partner.
    if (typeCode == drovex::kEnclSc) {
        return phyName;
    }
    const std::string t = std::to_string(n);
    if (partnerName.empty()) {
        return phyName + " x" + t;
    }
    return widePort ? phyName + " & " + partnerName + " x" + t
                    : phyName + " x" + t + " & " + partnerName + " x" + t;
}

std::string connectorsText(const Bytes& pdInfo, const PhyCapabilities& caps,
                           const std::function<std::string(std::uint8_t)>& nameOfPort)
{
    const drovex::ConstRecord info = view(pdInfo);
    // A path exists only if its SAS address is not zero; an absent path adds nothing to the text.
    const bool path0 = info.get(pd::kSasAddress0) != 0;
    const bool path1 = info.get(pd::kSasAddress1) != 0;
    std::string name;
    if (caps.moreThan8Phys) {
        // Both ports share one byte, path 0 in the low half and path 1 in the high half: 0x21
        // means port 1 for path 0 and port 2 for path 1.
        const auto ports = static_cast<std::uint8_t>(info.get(pd::kConnectedPorts));
        if (path0) {
            name = nameOfPort(ports & 0x0F);
        }
        if (path1) {
            name = joined(name, nameOfPort(static_cast<std::uint8_t>(ports >> 4)));
        }
    }
    // Must come after the block above: with path 0 present, the assignment replaces the name built
    // from the half-byte ports, which cannot hold a port number above 15. With neither capability
    // set, the result is empty.
    if (caps.moreThan16Phys) {
        if (path0) {
            name = nameOfPort(static_cast<std::uint8_t>(info.get(pd::kPathPort0)));
        }
        if (path1) {
            name = joined(name, nameOfPort(static_cast<std::uint8_t>(info.get(pd::kPathPort1))));
        }
    }
    return name;
}

} // namespace enclosure
} // namespace plugins
