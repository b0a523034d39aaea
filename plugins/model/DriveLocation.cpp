/*
 * Finds where a drive hangs on its controller and words it for the answer. driveAttachment takes
 * the location from the connector record its caller passes in, looks up the enclosure, and picks
 * the port numbers by enclosure type and controller flags. For each port portConnectorText matches
 * the PHYs or PCIe lanes that carry it, names their connectors and may add the port width. Those
 * records come through the context's DriveRecordMemo, and a failed PHY or connector read yields an
 * empty text, not an error. connectionStatus turns the path bits into words separately.
 */
#include "plugins/model/DriveLocation.h"

#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/EnclosureEntries.h"
#include "plugins/model/PhyRecords.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"

#include <algorithm>
#include <array>

namespace plugins {
namespace model {

namespace pdinfo = drovex::pdinfo;
namespace ctrlinfo = drovex::ctrlinfo;

namespace {

// Stands for "no connector index", and in the slots of portConnectorText for a slot still free.
constexpr std::uint8_t kNone = 0xFF;
constexpr std::uint64_t kInterfacePcie = 5;
// The enclosure id that driveAttachment looks up the plain way even when the controller supports
// the extended one.
constexpr std::uint16_t kVirtualEnclosure = 252;
// The leading slots that gather distinct connectors; a fifth distinct connector finds no free slot
// and is not collected.
constexpr std::size_t kCollectedConnectors = 4;
constexpr std::size_t kSlotPositions = 5; // positions 0 to 4 are always offered

// The name of connector `index` of a connector record; empty for an index
// outside the record's eight connectors.
std::string connectorName(const std::vector<std::uint8_t>& record, std::size_t index)
{
    namespace f = drovex::sasconnectors;
    // Keeps the offset below inside the record: an index of kNone (255) would otherwise point far
    // past the eight entries.
    if (index >= f::kCapacity) {
        return std::string();
    }
    return drovex::ConstRecord(record.data(), record.size())
        .text(f::kEntries + index * f::kEntrySize + f::kName.offset, f::kName.width);
}

// The code is the index into the table, so 2 gives "INTERNAL". A code above 3 gives nullptr, which
// driveAttachment passes on, so users of the location must test it first.
const char* locationText(std::uint64_t code)
{
    static const char* const texts[] = {"UNKNOWN", "RESERVED", "INTERNAL", "EXTERNAL"};
    return code < 4 ? texts[code] : nullptr;
}

// At most one connector per entry of the PHY or lane record.
constexpr std::size_t kMostEntries =
    std::max(drovex::phyconnections::kCapacity, drovex::laneconnections::kCapacity);

// The connector index of each PHY or lane that carries a port, in record order.
struct ConnectorMatches {
    // Repeats are kept on purpose: four PHYs on connector 1 are stored as 1, 1, 1, 1, and
    // portConnectorText counts them to get the port width.
    std::array<std::uint8_t, kMostEntries> indexes{};
    std::size_t count = 0;

    void add(std::uint8_t connector)
    {
        if (count < indexes.size()) {
            indexes[count++] = connector;
        }
    }
};

// The connectors that carry `port`; `entryCount` is told how many entries the record has.
ConnectorMatches matchingConnectors(const DriveContext& context, DriveRecordMemo& memo,
                                    const drovex::ConstRecord& drive, std::uint8_t port,
                                    std::size_t& entryCount)
{
    ConnectorMatches matches;
    if (drive.get(pdinfo::kInterface) == kInterfacePcie) {
        // portConnectorText has checked only the PHY record's status, so the lane record's is
        // tested here. A failed lane read gives no matches, though entryCount is still set.
        const int laneStatus = memo.laneConnections(context).status;
        const std::vector<model::LaneEntry>& entries = memo.lanes(context);
        entryCount = std::min(entries.size(), kMostEntries);
        for (const model::LaneEntry& lane : entries) {
            if (laneStatus == 0 && lane.linkNumberValid && lane.pcieLinkNumber == port) {
                matches.add(lane.connectorIndex);
            }
        }
        return matches;
    }
    const std::vector<model::PhyEntry>& entries = memo.phys(context);
    // Capped like the matches, because portConnectorText sizes its used part of the slot array
    // from this number.
    entryCount = std::min(entries.size(), kMostEntries);
    for (const model::PhyEntry& entry : entries) {
        if (entry.sasPortNumberValid && entry.sasPortNumber == port) {
            matches.add(entry.connectorIndex);
        }
    }
    return matches;
}

} // namespace

std::string combinePathTexts(const std::string& first, const std::string& second)
{
    // driveAttachment joins onto a text that is still empty when the drive has no first path; the
    // second then stands alone, without a separator.
    if (first.empty()) {
        return second;
    }
    // Only the first text is tested: "C4" with "C0" gives "C0 & C4", while "C0" with "C4" already
    // has the right order.
    return first.find('4') != std::string::npos ? second + " & " + first : first + " & " + second;
}

json::Array connectionStatus(std::uint8_t pathStatus)
{
    json::Array statuses;
    // Only the low four bits count as paths; the upper half of the byte is ignored.
    const unsigned bits = pathStatus & 0x0Fu;
    if (bits == 0) {
        for (int i = 0; i < 4; ++i) {
            statuses.Insert(json::String("OK"));
        }
        return statuses;
    }
    // Stops once no higher bit is set, so the last entry is "OK" and paths above it are left out.
    // For example 0x05 gives OK, BROKEN, OK and 0x04 gives BROKEN, BROKEN, OK.
    for (unsigned bit = 0; (bits >> bit) != 0; ++bit) {
        statuses.Insert(json::String(((bits >> bit) & 1u) != 0 ? "OK" : "BROKEN"));
    }
    return statuses;
}

std::string portConnectorText(const DriveContext& context, const drovex::ConstRecord& controller,
                              const drovex::ConstRecord& drive, std::uint8_t port, bool connectorFlag,
                              std::uint8_t enclosureType)
{
    LOG_FUNCTION_ENTRY();
    MemoOf memo(context);
    // The PHY record must be readable for a PCIe drive too, although its port is then matched
    // against the lane record.
    const DriveRecordMemo::Record& phys = memo->phyConnections(context);
    if (phys.status != 0) {
        return std::string();
    }
    std::size_t entryCount = 0;
    const ConnectorMatches matches = matchingConnectors(context, *memo, drive, port, entryCount);
    const DriveRecordMemo::Record& connectorRecord = memo->sasConnectors(context);
    if (connectorRecord.status != 0) {
        return std::string();
    }
    const std::vector<std::uint8_t>& connectors = connectorRecord.bytes;

    // One slot more than the record has entries, and never fewer than the positions offered.
    std::array<std::uint8_t, std::max(kMostEntries + 1, kSlotPositions)> slots{};
    // Only this many slots are used. The extra one lets the wide port branch look at slots[i + 1]
    // without leaving the range.
    const std::size_t slotCount = std::max(entryCount + 1, kSlotPositions);
    // Only the four collecting slots start as kNone; the later ones keep the 0 of their
    // initialisation, which the wide port branch compares with.
    std::fill(slots.begin(), slots.begin() + kCollectedConnectors, kNone);
    const bool inEnclosure = drive.get(pdinfo::kEnclDeviceId) != drovex::pdlist::kNoEnclosure;
    // A partner enclosure alone is not enough: the controller must support multipath as well.
    const bool multipath = drive.get(pdinfo::kEnclPartnerDeviceId) != drovex::pdlist::kNoEnclosure &&
                           controller.flag(ctrlinfo::kAdapterOperationsSupportMultipath);
    std::string phyText;
    std::string partnerText;
    std::size_t phyCount = 0;
    std::size_t connectorCount = 0;
    std::size_t last = 0;
    // Each match takes one of three ways: the wide port of a drive in an enclosure, a multipath
    // drive, or the collecting of distinct connectors.
    for (std::size_t n = 0; n < matches.count; ++n) {
        const std::uint8_t c = matches.indexes[n];
        ++phyCount;
        if (inEnclosure && phyCount > 4) {
            // A wide port: the fifth and later PHYs name the partner connector.
            const std::size_t i = n < slotCount - 1 ? n : slotCount - 2;
            slots[i] = c;
            // With connectors 0, 0, 0, 0, 1 the fifth match has n = 4 and sets slots[4] to 1.
            // slots[5] is still 0 and differs, so last becomes 1 and connector 1's name goes to
            // partnerText, while phyText keeps connector 0.
            if (slots[i + 1] != c && last + 1 < slotCount) {
                ++last;
            }
            slots[last] = c;
            (last == 0 ? phyText : partnerText) = connectorName(connectors, c);
        } else if (multipath) {
            // A multipath drive collects nothing, so connectorCount stays 0 and the name of the
            // last match remains.
            phyText = connectorName(connectors, c);
        } else {
            phyText = connectorName(connectors, c);
            // Finds the connector itself or the first free slot, so a connector that several PHYs
            // share is counted once.
            const auto position = std::find_if(slots.begin(), slots.begin() + kCollectedConnectors,
                                               [c](std::uint8_t slot) { return slot == c || slot == kNone; });
            if (position != slots.begin() + kCollectedConnectors && *position == kNone) {
                *position = c;
                ++connectorCount;
            }
        }
    }
    // The sort makes the text independent of the PHY order. Connectors 3 and 1 are named as 1,
    // then 3; of more than two, only the two lowest are named.
    if (connectorCount > 1) {
        std::sort(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(connectorCount));
        phyText = connectorName(connectors, slots[0]) + "& " + connectorName(connectors, slots[1]);
    } else if (connectorCount == 1) {
        phyText = connectorName(connectors, slots[0]);
    }
    // A text of two connectors is returned here, before a width could be added.
    if (!partnerText.empty()) {
        return combinePathTexts(phyText, partnerText);
    }
    // phyCount counts the PHYs or lanes, not the connectors: four PHYs on one connector add " x4".
    if (enclosureType != drovex::kEnclSc && !connectorFlag) {
        phyText += " x" + std::to_string(phyCount);
    }
    return phyText;
}

DriveAttachment driveAttachment(const DriveContext& context, const drovex::ConstRecord& drive,
                                const std::vector<std::uint8_t>& connectors,
                                const drovex::ConstRecord& controller)
{
    LOG_FUNCTION_ENTRY();
    DriveAttachment attachment;
    // 1. The location of the drive's connector.
    const std::uint8_t index0 = static_cast<std::uint8_t>(drive.get(pdinfo::kConnectorIndex0));
    const std::uint8_t index1 = static_cast<std::uint8_t>(drive.get(pdinfo::kConnectorIndex1));
    // The second connector index is used only when the first is absent.
    const std::uint8_t index = index0 == kNone ? index1 : index0;
    const drovex::ConstRecord connectorRecord(connectors.data(), connectors.size());
    // The count comes from the record itself; the cap keeps the entry offset below within the
    // table.
    const std::uint64_t connectorCount = std::min<std::uint64_t>(
        connectorRecord.get(drovex::sasconnectors::kCount), drovex::sasconnectors::kCapacity);
    if (index < connectorCount) {
        const std::uint64_t code =
            connectorRecord.get(drovex::sasconnectors::kEntries + index * drovex::sasconnectors::kEntrySize +
                                    drovex::sasconnectors::kLocation.offset,
                                drovex::sasconnectors::kLocation.width);
        attachment.location = locationText(code);
    } else {
        // With both indexes absent the drive counts as internal; an index the record does not
        // cover is unknown.
        attachment.location = index == kNone ? "INTERNAL" : "UNKNOWN";
    }

    // 2. The drive's enclosure and its type.
    const std::uint16_t enclosure = static_cast<std::uint16_t>(drive.get(pdinfo::kEnclDeviceId));
    const std::uint8_t ports = static_cast<std::uint8_t>(drive.get(pdinfo::kConnectedPorts));
    // Keeps this value when the lookup finds no enclosure, and then connectorFlag stays false too.
    std::uint8_t enclosureType = kNoEnclosureType;
    bool sgpio = false;
    bool connectorFlag = false;
    std::string& text = attachment.connector;
    if (enclosure != drovex::pdlist::kNoEnclosure) {
        const bool extended = controller.flag(ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount) &&
                              enclosure != kVirtualEnclosure;
        const EnclosureLookup lookup =
            MemoOf(context)->enclosure(context, extended, ids::Enclosure(enclosure));
        if (lookup.found) {
            enclosureType = lookup.entry.type;
            sgpio = enclosureType == drovex::kEnclSgpio;
            // For a drive with a known connector index in an enclosure that is not SGPIO, this
            // leaves the port width out of the text.
            connectorFlag = !sgpio && (index0 != kNone || index1 != kNone);
        }
        // 3. The connector text of a drive in an enclosure.
        auto port = [&](std::uint8_t number) {
            return portConnectorText(context, controller, drive, number, connectorFlag, enclosureType);
        };
        if (sgpio) {
            // Behind an SGPIO enclosure the whole byte is one port number, not two halves.
            text = port(ports);
        } else {
            // A SAS address other than 0 marks the path as present; a port is asked for only on a
            // present path.
            const bool path0 = drive.get(pdinfo::kSasAddress0) != 0;
            const bool path1 = drive.get(pdinfo::kSasAddress1) != 0;
            if (controller.flag(ctrlinfo::kAdapterOperationsSupportMoreThan8Phys)) {
                if (path0) {
                    // The byte holds a port per path, the low half for path 0 and the high half
                    // for path 1: 0x21 means port 1 and port 2.
                    text = port(ports & 0x0F);
                }
                if (path1) {
                    text = combinePathTexts(text, port(static_cast<std::uint8_t>(ports >> 4)));
                }
            }
            if (controller.flag(ctrlinfo::kAdapterOperations3SupportMoreThan16Phys)) {
                if (path0) {
                    // Port numbers above 15 do not fit half a byte, so these controllers give each
                    // path a field of its own. This assignment replaces a text built from the
                    // halves above.
                    text = port(static_cast<std::uint8_t>(drive.get(pdinfo::kPathPort0)));
                }
                if (path1) {
                    text = combinePathTexts(text,
                                            port(static_cast<std::uint8_t>(drive.get(pdinfo::kPathPort1))));
                }
            }
        }
    } else {
        // 4. A drive in no enclosure: the whole port byte.
        text = portConnectorText(context, controller, drive, ports, false, kNoEnclosureType);
    }
    // 6, 7.
    attachment.pathStatus = static_cast<std::uint8_t>(drive.get(pdinfo::kPathStatus));
    return attachment;
}

} // namespace model
} // namespace plugins
