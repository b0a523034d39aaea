// The SAS wiring and PCIe lanes of a controller: its PHYs, connectors, mux
// modes and lanes, and the two commands that limit a PHY's link speed and a
// lane's speed.
//
// Every controller has 8 PHYs on 2 connectors, 4 PHYs each: connector 0
// ("Port 0 - 3", internal, mux 0 in internal mode) and connector 1
// ("Port 4 - 7", external, mux 1 in automatic mode). A PHY is attached (its
// SAS address not zero, its SAS port the connector's) when an enclosure hangs
// on its connector. A controller with PCIe lanes (settings "pcieLaneSpeeds",
// one supported-speed mask per lane) numbers them from 4, 4 lanes to a
// connector and a PCIe link. A blob of the hardware file replaces a record.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/SasTopology.h"

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::size_t kPhyCount = 8;
constexpr std::size_t kPhysPerConnector = 4;
constexpr std::uint16_t kFirstLaneNumber = 4;
constexpr std::size_t kLanesPerLink = 4;

struct ConnectorSpec {
    const char* name;
    std::uint8_t location;
    std::uint8_t muxIndex;
};

const ConnectorSpec kConnectors[] = {
    {"Port 0 - 3", sasconnectors::kLocationInternal, 0},
    {"Port 4 - 7", sasconnectors::kLocationExternal, 1},
};
const std::uint8_t kMuxModes[] = {muxlist::kModeInternal, muxlist::kModeAuto};

bool connectorUsed(const Controller& c, std::uint8_t connector)
{
    for (const Enclosure& e : c.enclosures) {
        if (e.connector == connector) {
            return true;
        }
    }
    return false;
}

// The key and the fallback: a phy's number and a constant.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint8_t speedOr(const std::map<std::uint8_t, std::uint8_t>& speeds, std::size_t key,
                     std::uint8_t fallback)
{
    auto it = speeds.find(static_cast<std::uint8_t>(key));
    return it == speeds.end() ? fallback : it->second;
}

// The highest speed of a supported-speed mask, as a lane speed code (the
// mask's bits and the codes coincide).
std::uint8_t highestSpeed(std::uint8_t mask)
{
    for (std::uint8_t code = kLaneSpeed16GT; code != 0; code >>= 1) {
        if ((mask & code) != 0) {
            return code;
        }
    }
    return kLaneSpeedUnknown;
}

Bytes buildPhyConnections(const Controller& c)
{
    Bytes b(phyconnections::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(phyconnections::kCount, kPhyCount);
    for (std::size_t n = 0; n < kPhyCount; ++n) {
        MutableRecord phy(b.data() + phyconnections::kEntries + n * phyconnections::kEntrySize,
                          phyconnections::kEntrySize);
        const auto connector = static_cast<std::uint8_t>(n / kPhysPerConnector);
        phy.set(phyconnections::kConnectorIndex, connector);
        if (connectorUsed(c, connector)) {
            phy.set(phyconnections::kAttachedAddress, (c.sasAddress | 0x5000000000000000ull) + 0x100 + n);
            phy.set(phyconnections::kSasPortNumber, connector);
            phy.set(phyconnections::kSasPortNumberValid, 1);
        }
        phy.set(phyconnections::kMaxLinkSpeed, speedOr(c.phyLinkSpeed, n, kLinkSpeedNoLimit));
    }
    return b;
}

Bytes buildConnectors()
{
    Bytes b(sasconnectors::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(sasconnectors::kCount, std::size(kConnectors));
    for (std::size_t n = 0; n < std::size(kConnectors); ++n) {
        MutableRecord entry(b.data() + sasconnectors::kEntries + n * sasconnectors::kEntrySize,
                            sasconnectors::kEntrySize);
        entry.set(sasconnectors::kLocation, kConnectors[n].location);
        entry.set(sasconnectors::kQuadPhyMap0, 0x0F << (4 * (n % 2)));
        entry.set(sasconnectors::kSasMuxIndex, kConnectors[n].muxIndex);
        entry.setText(sasconnectors::kName, kConnectors[n].name);
    }
    return b;
}

Bytes buildMuxList()
{
    Bytes b(muxlist::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(muxlist::kCount, std::size(kMuxModes));
    for (std::size_t n = 0; n < std::size(kMuxModes); ++n) {
        r.setU8(muxlist::kModes + n, kMuxModes[n]);
    }
    return b;
}

Bytes buildLaneConnections(const Controller& c)
{
    Bytes b(laneconnections::kSize, 0);
    MutableRecord r(b.data(), b.size());
    const std::vector<std::uint8_t>& masks = c.settings.pcieLaneSpeeds;
    const std::size_t count = std::min(masks.size(), laneconnections::kCapacity);
    r.set(laneconnections::kCount, count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = laneconnections::kEntries + i * laneconnections::kEntrySize;
        const std::size_t number = kFirstLaneNumber + i;
        const auto link = static_cast<std::uint8_t>(i / kLanesPerLink);
        auto set = [&](BitField f, std::uint64_t v) {
            r.set(BitField{e + f.offset, f.width, f.first, f.count}, v);
        };
        r.set(e + laneconnections::kLaneNumber.offset, laneconnections::kLaneNumber.width, number);
        r.set(e + laneconnections::kConnectorIndex.offset, laneconnections::kConnectorIndex.width, link);
        set(laneconnections::kSupportedLaneSpeed, masks[i]);
        set(laneconnections::kPcieLinkNumber, link);
        set(laneconnections::kLinkNumberValid, 1);
        set(laneconnections::kMaxLaneSpeed, speedOr(c.laneSpeed, number, highestSpeed(masks[i])));
    }
    return b;
}

std::uint16_t answerBlobOr(Context& ctx, const Request& req, const Bytes& built)
{
    if (findBlob(ctx.ctrl, req) != nullptr) {
        return answerBlobOrZeros(ctx, req);
    }
    return answerRecord(req, built);
}

std::uint16_t getPhyConnections(Context& ctx, const Request& req)
{
    return answerBlobOr(ctx, req, buildPhyConnections(ctx.ctrl));
}

std::uint16_t getConnectors(Context& ctx, const Request& req)
{
    return answerBlobOr(ctx, req, buildConnectors());
}

std::uint16_t getMuxModes(Context& ctx, const Request& req)
{
    return answerBlobOr(ctx, req, buildMuxList());
}

std::uint16_t getLanes(Context& ctx, const Request& req)
{
    return answerBlobOr(ctx, req, buildLaneConnections(ctx.ctrl));
}

bool validSpeedCode(std::uint8_t code)
{
    return code == 0 || code == 1 || code == 2 || code == 4 || code == 8;
}

// mbox[0] = PHY, mbox[1] = link speed code. The PHY event (440) makes a
// repository read the PHY and connector records again.
std::uint16_t setPhyLinkSpeed(Context& ctx, const Request& req)
{
    if (req.mbox[0] >= kPhyCount || !validSpeedCode(req.mbox[1])) {
        return kStatusInvalidParameter;
    }
    ctx.ctrl.phyLinkSpeed[req.mbox[0]] = req.mbox[1];
    ctx.raise(controllerEvent(440, "PHY link speed changed"));
    return kStatusOk;
}

// mbox[0] = lane number, mbox[1] = lane speed code; takes effect after a
// reboot, which the status says (116 on success). The firmware takes any
// index of its 24-entry lane table and any lane it reports.
std::uint16_t setLaneSpeed(Context& ctx, const Request& req)
{
    const std::size_t count = std::min(ctx.ctrl.settings.pcieLaneSpeeds.size(), laneconnections::kCapacity);
    const bool reported = req.mbox[0] >= kFirstLaneNumber && req.mbox[0] < kFirstLaneNumber + count;
    if ((req.mbox[0] >= laneconnections::kCapacity && !reported) || !validSpeedCode(req.mbox[1])) {
        return kStatusInvalidParameter;
    }
    ctx.ctrl.laneSpeed[req.mbox[0]] = req.mbox[1];
    ctx.raise(controllerEvent(440, "PCIe lane speed changed"));
    return kStatusDoneAfterReboot;
}

} // namespace

const std::vector<Command>& sasTopologyCommands()
{
    static const std::vector<Command> commands = {
        {"getControllerPhyConnectionsInfo", dcmd::kSasGetPhyList, kNoLegacy, getPhyConnections},
        {"getSASConnectors", dcmd::kSasGetConnectors, kNoLegacy, getConnectors},
        {"getSasConfigMuxModeList", dcmd::kSasGetMuxModes, kNoLegacy, getMuxModes},
        {"getLaneConnections", dcmd::kLaneGetConnections, kNoLegacy, getLanes},
        {"setControllerPhyLinkSpeed", dcmd::kSasSetPhyLinkSpeed, kNoLegacy, setPhyLinkSpeed},
        {"setLaneSpeed", dcmd::kLaneSetSpeed, kNoLegacy, setLaneSpeed},
    };
    return commands;
}

} // namespace drovexsim
