// Configuration: read, add, allowed operations, clear, foreign configurations.
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/handlers/AddedConfiguration.h"

#include "simulator/core/HardwareLoader.h"
#include "simulator/core/Operations.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

#include <algorithm>
#include <set>

namespace drovexsim {

using namespace drovex;

namespace {

// The spanned (extended) form is asked for with mbox[0] / parameter byte 8 = 2.
bool extendedForm(const Request& req)
{
    return (req.dcmd() ? req.mbox[0] : req.params[8]) == 2;
}

std::uint16_t read(Context& ctx, const Request& req)
{
    return answerRecord(req, buildConfigData(ctx.ctrl, extendedForm(req)));
}

std::uint16_t allowedOps(Context& ctx, const Request& req)
{
    return answerRecord(req, buildConfigAllowedOps(ctx.ctrl));
}

// Sets the drive's firmware state; controllers that report drive events
// report every drive whose state a configuration change moved.
void moveDrive(Context& ctx, Drive& d, std::uint16_t state)
{
    // An unchanged state raises no event, so calling this twice with the same state reports the
    // drive once.
    if (d.fwState == state) {
        return;
    }
    // The old state is saved before it is overwritten, because the event carries both.
    std::uint16_t prev = d.fwState;
    d.fwState = state;
    if (ctx.ctrl.reportsDriveEvents()) {
        ctx.raise(pdStateEvent(d.deviceId, prev, state));
    }
}

std::uint16_t clear(Context& ctx, const Request&)
{
    // The refusal comes before the first change, so one logical drive with a running operation
    // leaves the whole configuration as it was.
    for (const auto& v : ctx.ctrl.virtualDrives) {
        if (v.cc.active || v.init.active || v.recon.active || v.erase.active) {
            return kStatusOtherOperationRunning;
        }
    }
    ctx.ctrl.virtualDrives.clear();
    ctx.ctrl.arrays.clear();
    ctx.raise(configEvent(4, "Configuration cleared"));
    for (auto& d : ctx.ctrl.drives) {
        // Drives in the states listed here go back to unconfigured good; a drive in another state
        // keeps it and gets no event.
        if (d.fwState == kPdOnline || d.fwState == kPdHotSpare || d.fwState == kPdOffline ||
            d.fwState == kPdRebuild || d.fwState == kPdCopyback) {
            // The arrays are gone by now, so links to them and rebuild or copyback work for them
            // must go too, or the drive would carry them into its next configuration.
            d.dedicatedArrays.clear();
            d.rebuild = d.copyback = Operation();
            moveDrive(ctx, d, kPdUnconfiguredGood);
        }
    }
    return kStatusOk;
}

// What a configuration record asks for, checked against the controller.
struct NewConfig {
    // Only arrays new to the controller are listed. One that the record merely repeats is left
    // out, so add() neither stores it twice nor moves its drives again.
    std::vector<DriveGroup> arrays;
    std::vector<VirtualDrive> vds;
    // The device id of each spare with the refs of the arrays it is dedicated to; the list is
    // empty for a spare tied to no array.
    std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> spares;
};

// Reads a configuration record section by section: the header's counts, then
// the arrays, the logical drives and the spares that follow one another.
class ConfigReader {
public:
    // Keeps references only, so the controller, the record and the result must outlive the reader.
    ConfigReader(Controller& c, const ConstRecord& in, NewConfig& out) : m_c(c), m_in(in), m_out(out) {}

    // The order matters: each section starts where the one before left m_at, logical drives look
    // up arrays already read, and spares are checked against the drives those arrays took. The
    // first failure ends the reading and may leave m_out partly filled, but the controller is only
    // looked at, never changed, so the caller can simply drop the result.
    std::uint16_t read()
    {
        std::uint16_t status = readHeader();
        if (status == kStatusOk) {
            status = readArrays();
        }
        if (status == kStatusOk) {
            status = readLogicalDrives();
        }
        if (status == kStatusOk) {
            status = readSpares();
        }
        return status;
    }

private:
    std::uint16_t readHeader()
    {
        // The received length is tested first, so the size field is read only when a full header
        // is there. The size it states must then lie between the header size and the number of
        // bytes received.
        if (m_in.size() < configdata::kHeaderSize || m_in.get(configdata::kSize) > m_in.size() ||
            m_in.get(configdata::kSize) < configdata::kHeaderSize) {
            return kStatusInvalidParameter;
        }
        m_arrayCount = m_in.get(configdata::kArrayCount);
        m_arraySize = m_in.get(configdata::kArraySize);
        m_ldCount = m_in.get(configdata::kLogDrvCount);
        m_spareCount = m_in.get(configdata::kSpareCount);
        // The entry size doubles as the layout mark: the legacy size selects the legacy offsets,
        // the extended size the extended ones, and another value is refused.
        m_extended = m_arraySize != configdata::kArraySizeLegacy;
        if (m_extended && m_arraySize != configdata::kArraySizeExt) {
            return kStatusInvalidParameter;
        }
        // This one check covers all the entries that the counts promise, so the section readers
        // step m_at without testing the length again. Two arrays and one logical drive without
        // spares, for example, need the header, 2 * m_arraySize and one kLdRecordSize.
        std::size_t need = configdata::kHeaderSize + m_arrayCount * m_arraySize +
                           m_ldCount * configdata::kLdRecordSize + m_spareCount * sparerecord::kSize;
        if (need > m_in.size()) {
            return kStatusInvalidParameter;
        }
        m_at = configdata::kHeaderSize;
        return kStatusOk;
    }

    std::uint16_t readArrays()
    {
        // m_at moves in the loop header so that the `continue` for a repeated array still steps
        // past its entry.
        for (std::size_t i = 0; i < m_arrayCount; ++i, m_at += m_arraySize) {
            Field ref = m_extended ? configdata::kArrayExtRef : configdata::kArrayRef;
            const auto groupRef = static_cast<std::uint16_t>(m_in.get(m_at + ref.offset, ref.width));
            // A ref that the controller already has must come with the same drives in the same
            // order. Its stored size stays in force; the size in the record is not looked at.
            if (const DriveGroup* existing = m_c.findArray(groupRef)) {
                if (!repeatsArray(m_in, m_at, m_extended, *existing)) {
                    return kStatusInvalidParameter;
                }
                continue; // logical drives added to an array the controller has
            }
            DriveGroup g;
            g.ref = groupRef;
            if (std::uint16_t status = readNewArray(g); status != kStatusOk) {
                return status;
            }
            m_out.arrays.push_back(g);
        }
        return kStatusOk;
    }

    // The members and size of an array the controller does not have yet.
    std::uint16_t readNewArray(DriveGroup& g)
    {
        Field count = m_extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
        std::size_t memberSize = m_extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
        std::size_t n = m_in.get(m_at + count.offset, count.width);
        // With no members the minimum below would stay at its starting value and give an array of
        // absurd size.
        if (n == 0 || n > configdata::kMaxArrayMembers) {
            return kStatusInvalidParameter;
        }
        // Starts at the largest 64-bit value so that the first member replaces it. Members of
        // 1000, 900 and 1200 blocks end at 900, since each drive can give only what the smallest
        // one has.
        g.blocksPerDrive = ~std::uint64_t{0};
        for (std::size_t m = 0; m < n; ++m) {
            auto dev =
                static_cast<std::uint16_t>(m_in.get(m_at + configdata::kArrayMembers + m * memberSize, 2));
            Drive* d = m_c.findDrive(dev);
            if (d == nullptr) {
                return kStatusNotFound;
            }
            // Nothing on the controller changes while the record is read, so a drive named twice
            // would still look free by its state. The failed insert into m_used catches it, within
            // one array as well as across arrays.
            if (d->fwState != kPdUnconfiguredGood || d->foreign || !m_used.insert(dev).second) {
                return kStatusWrongState;
            }
            g.members.push_back(dev);
            g.blocksPerDrive = std::min(g.blocksPerDrive, d->coercedBlocks);
        }
        // A size of 0 asks for all there is. With a smallest member of 900 blocks, 0 keeps 900,
        // 500 lowers the array to 500 and 901 is refused.
        std::uint64_t asked =
            m_in.get(m_at + configdata::kArrayBlocks.offset, configdata::kArrayBlocks.width);
        if (asked > g.blocksPerDrive) {
            return kStatusInvalidParameter; // a member drive is too small
        }
        if (asked != 0 && asked < g.blocksPerDrive) {
            g.blocksPerDrive = asked;
        }
        return kStatusOk;
    }

    std::uint16_t readLogicalDrives()
    {
        // Target ids already seen in this record; findVd knows only the drives the controller has,
        // so both lookups are needed to keep ids unique.
        std::set<std::uint8_t> targets;
        for (std::size_t i = 0; i < m_ldCount; ++i, m_at += configdata::kLdRecordSize) {
            VirtualDrive v;
            v.targetId = static_cast<std::uint8_t>(m_in.get(m_at + configdata::kLdTargetId.offset, 1));
            v.raidLevel =
                static_cast<std::uint8_t>(m_in.get(m_at + configdata::kLdPrimaryRaidLevel.offset, 1));
            v.name = m_in.text(m_at + configdata::kLdName.offset, configdata::kLdName.width);
            std::size_t spans = m_in.get(m_at + configdata::kLdSpanDepth.offset, 1);
            if (m_c.findVd(v.targetId) != nullptr || !targets.insert(v.targetId).second || spans == 0 ||
                spans > configdata::kMaxSpans) {
                return kStatusInvalidParameter;
            }
            // Each span adds its array and its blocks to v, so v.blocks ends as the sum over the
            // spans. readSpan uses v.raidLevel, which therefore has to be set before this loop.
            for (std::size_t s = 0; s < spans; ++s) {
                if (std::uint16_t status =
                        readSpan(m_at + configdata::kLdSpans + s * configdata::kLdSpanSize, v);
                    status != kStatusOk) {
                    return status;
                }
            }
            takeAddedRecordFields(m_in, m_at, v);
            m_out.vds.push_back(v);
        }
        return kStatusOk;
    }

    // One span of a logical drive: its array and the blocks it takes of each member.
    std::uint16_t readSpan(std::size_t span, VirtualDrive& v)
    {
        auto ref = static_cast<std::uint16_t>(m_in.get(span + configdata::kSpanArrayRef.offset, 2));
        // The array may come from this same record or from the controller, which is how a logical
        // drive gets added to an existing array.
        const DriveGroup* g = arrayOf(ref);
        if (g == nullptr) {
            return kStatusInvalidParameter;
        }
        // Asked with one block per drive, raidCapacity gives a multiplier for the per-member
        // count. If it returns 3, a span of 200 blocks per member adds 600 to the drive. A result
        // of 0 means that this level cannot be built on this many members.
        std::uint64_t dataDrives = raidCapacity(v.raidLevel, g->members.size(), 1);
        if (dataDrives == 0) {
            return kStatusInvalidParameter;
        }
        std::uint64_t perDrive = m_in.get(span + configdata::kSpanNumBlocks.offset, 8);
        if (!spanFitsArray(m_in.get(span + configdata::kSpanStartBlock.offset, 8), perDrive, *g)) {
            return kStatusInvalidParameter;
        }
        // A block count of 0 stands for the array's full blocks per drive: with 900 there, 0
        // becomes 900 and 300 stays 300.
        if (perDrive == 0 || perDrive > g->blocksPerDrive) {
            perDrive = g->blocksPerDrive;
        }
        v.arrays.push_back(ref);
        v.blocks += perDrive * dataDrives;
        return kStatusOk;
    }

    std::uint16_t readSpares()
    {
        for (std::size_t i = 0; i < m_spareCount; ++i, m_at += sparerecord::kSize) {
            auto dev = static_cast<std::uint16_t>(m_in.get(m_at + sparerecord::kDeviceId.offset, 2));
            Drive* d = m_c.findDrive(dev);
            if (d == nullptr) {
                return kStatusNotFound;
            }
            // m_used already holds the members of the record's new arrays, so a drive cannot
            // become both member and spare although its state still reads unconfigured good.
            if (d->fwState != kPdUnconfiguredGood || !m_used.insert(dev).second) {
                return kStatusWrongState;
            }
            std::vector<std::uint16_t> refs;
            // The array list counts only when the dedicated bit is set; otherwise refs stays
            // empty, and add() takes the drive as a spare tied to no array.
            if (m_in.get(BitField{m_at + sparerecord::kDedicated.offset, 1, 0, 1}) != 0) {
                // The count comes from the record, so it is capped at the number of refs an entry
                // has room for; without the cap the loop could run on into the next entry.
                std::size_t n = std::min<std::size_t>(m_in.get(m_at + sparerecord::kArrayCount.offset, 1),
                                                      sparerecord::kMaxArrays);
                for (std::size_t k = 0; k < n; ++k) {
                    refs.push_back(m_in.u16(m_at + sparerecord::kArrayRefs + 2 * k));
                    // The ref may name an array of this same record, which is why the arrays have
                    // to be read before the spares.
                    if (arrayOf(refs.back()) == nullptr) {
                        return kStatusInvalidParameter; // a spare for no array
                    }
                }
            }
            m_out.spares.emplace_back(dev, refs);
        }
        return kStatusOk;
    }

    // An array of the record, else one the controller has.
    const DriveGroup* arrayOf(std::uint16_t ref) const
    {
        // The result points into m_out.arrays and would dangle if that vector grew. Callers run
        // only after readArrays has added the last array.
        for (const auto& g : m_out.arrays) {
            if (g.ref == ref) {
                return &g;
            }
        }
        return m_c.findArray(ref);
    }

    Controller& m_c;
    const ConstRecord& m_in;
    NewConfig& m_out;
    // Shared by readNewArray and readSpares, so a drive is taken at most once in the whole record.
    std::set<std::uint16_t> m_used; // drives taken by an array or a spare of the record
    std::size_t m_at = 0;           // where the next section entry starts
    std::size_t m_arrayCount = 0;
    std::size_t m_arraySize = 0;
    std::size_t m_ldCount = 0;
    std::size_t m_spareCount = 0;
    // Selects the offsets of an array's ref and drive count and the size of its member entries.
    bool m_extended = false;
};

std::uint16_t parseConfig(Controller& c, const ConstRecord& in, NewConfig& out)
{
    return ConfigReader(c, in, out).read();
}

// Works in two steps: the whole record is read and checked first, then applied without further
// refusals. A bad record therefore leaves arrays, logical drives and spares untouched.
std::uint16_t add(Context& ctx, const Request& req)
{
    const ConstRecord sent = req.in();
    // The bytes are kept before they are checked, so a refused record replaces the previous one
    // here as well.
    ctx.ctrl.lastAddedConfig.assign(sent.data(), sent.data() + sent.size());
    NewConfig cfg;
    std::uint16_t status = parseConfig(ctx.ctrl, req.in(), cfg);
    if (status != kStatusOk) {
        return status;
    }
    for (const auto& g : cfg.arrays) {
        ctx.ctrl.arrays.push_back(g);
        for (std::uint16_t dev : g.members) {
            // findDrive cannot return null here, because the reader found each of these ids on the
            // same controller and no drive has been removed since.
            moveDrive(ctx, *ctx.ctrl.findDrive(dev), kPdOnline);
        }
    }
    for (const auto& v : cfg.vds) {
        ctx.ctrl.virtualDrives.push_back(v);
        ctx.raise(ldEvent(138, v.targetId, "Created VD " + std::to_string(v.targetId)));
    }
    for (const auto& s : cfg.spares) {
        Drive* d = ctx.ctrl.findDrive(s.first);
        d->dedicatedArrays = s.second;
        d->fwState = kPdHotSpare;
        // Event 135 announces a spare without arrays of its own, 136 one dedicated to at least one
        // array.
        ctx.raise(pdEvent(s.second.empty() ? 135 : 136, d->deviceId,
                          "Hot spare created on PD " + std::to_string(d->deviceId)));
    }
    return kStatusOk;
}

// The pointers lead into c.drives, so they are good only as long as no drive is added or removed.
// They follow the order of c.drives, which becomes the member order of an imported array.
std::vector<Drive*> foreignDrives(Controller& c)
{
    std::vector<Drive*> drives;
    for (auto& d : c.drives) {
        if (d.foreign) {
            drives.push_back(&d);
        }
    }
    return drives;
}

// The foreign drives form one configuration: a mirror of two drives, else a stripe.
void planImport(Controller& c, DriveGroup& g, VirtualDrive& v)
{
    // Only g and v are written, never the controller, so a preview and the import that follows it
    // arrive at the same plan as long as nothing changes in between. At least one foreign drive
    // must exist, or blocksPerDrive would keep its starting value; both callers check that first.
    g = DriveGroup();
    // Counts up from the default ref to the first free one, so an import never takes the ref of an
    // existing array. The target id below is found the same way.
    while (c.findArray(g.ref) != nullptr) {
        ++g.ref;
    }
    g.blocksPerDrive = ~std::uint64_t{0};
    for (Drive* d : foreignDrives(c)) {
        g.members.push_back(d->deviceId);
        g.blocksPerDrive = std::min(g.blocksPerDrive, d->coercedBlocks);
    }
    v = VirtualDrive();
    while (c.findVd(v.targetId) != nullptr) {
        ++v.targetId;
    }
    // Two foreign drives give level 1; one, three or more give level 0.
    v.raidLevel = g.members.size() == 2 ? 1 : 0;
    v.arrays.push_back(g.ref);
    v.blocks = raidCapacity(v.raidLevel, g.members.size(), g.blocksPerDrive);
    v.name = "imported";
}

// Foreign-configuration index: 0 (the only one) or 0xFF (all).
bool validForeignIndex(const Request& req)
{
    std::uint8_t index = req.dcmd() ? req.mbox[0] : req.params[0];
    return index == 0 || index == 0xFF;
}

std::uint16_t scanForeign(Context& ctx, const Request& req)
{
    constexpr std::size_t kScanSize = foreignscan::kSize;
    Bytes scan(kScanSize, 0);
    // The count is 1 however many foreign drives there are, because planImport treats them all as
    // a single configuration. The rest of the record stays zero.
    MutableRecord(scan.data(), scan.size()).setU32(0, foreignDrives(ctx.ctrl).empty() ? 0 : 1);
    return answerRecord(req, scan);
}

std::uint16_t previewImport(Context& ctx, const Request& req)
{
    if (!validForeignIndex(req)) {
        return kStatusNotFound;
    }
    if (foreignDrives(ctx.ctrl).empty()) {
        // All of nothing (0xFF) has nothing to import; one index is not there.
        std::uint8_t index = req.dcmd() ? req.mbox[0] : req.params[0];
        return index == 0xFF ? kStatusNoForeignToImport : kStatusNotFound;
    }
    DriveGroup g;
    VirtualDrive v;
    planImport(ctx.ctrl, g, v);
    // The plan is added to copies, so the answer shows the configuration as it would be after the
    // import while the controller keeps its own.
    std::vector<DriveGroup> arrays = ctx.ctrl.arrays;
    std::vector<VirtualDrive> vds = ctx.ctrl.virtualDrives;
    arrays.push_back(g);
    vds.push_back(v);
    // The spanned form is asked for with 2 beside the index: mailbox byte 1 of
    // a DCMD (byte 0 keeps the index), parameter byte 8 of the library form.
    bool extended = req.dcmd() ? req.mbox[1] == 2 : req.params[8] == 2;
    return answerRecord(req, buildConfigRecord(ctx.ctrl, arrays, vds, extended));
}

std::uint16_t importForeign(Context& ctx, const Request& req)
{
    if (!validForeignIndex(req)) {
        return kStatusNotFound;
    }
    if (foreignDrives(ctx.ctrl).empty()) {
        // All of nothing (0xFF) has nothing to import; one index is not there.
        std::uint8_t index = req.dcmd() ? req.mbox[0] : req.params[0];
        return index == 0xFF ? kStatusNoForeignToImport : kStatusNotFound;
    }
    DriveGroup g;
    VirtualDrive v;
    // The plan is built from the foreign flags, so it has to be complete before the loop below
    // clears them.
    planImport(ctx.ctrl, g, v);
    for (std::uint16_t dev : g.members) {
        Drive* d = ctx.ctrl.findDrive(dev);
        d->foreign = false;
        moveDrive(ctx, *d, kPdOnline);
    }
    ctx.ctrl.arrays.push_back(g);
    ctx.ctrl.virtualDrives.push_back(v);
    ctx.raise(configEvent(219, "Foreign configuration imported"));
    return kStatusOk;
}

std::uint16_t clearForeign(Context& ctx, const Request& req)
{
    std::vector<Drive*> drives = foreignDrives(ctx.ctrl);
    // With no foreign drives the answer is kStatusNotFound for index 0xFF too, unlike preview and
    // import, which report kStatusNoForeignToImport there.
    if (drives.empty() || !validForeignIndex(req)) {
        return kStatusNotFound;
    }
    for (Drive* d : drives) {
        // Only the flag is dropped and the firmware state stays. A drive that is unconfigured good
        // can then be used in a new array, which readNewArray refuses for foreign drives.
        d->foreign = false;
    }
    ctx.raise(configEvent(220, "Foreign configuration cleared"));
    return kStatusOk;
}

} // namespace

const std::vector<Command>& configurationCommands()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Each row ties a name to its DCMD opcode, its legacy form and the one handler that
    // serves both.
    static const std::vector<Command> commands = {
        {"getConfigurationData", dcmd::kCfgRead, legacyOf(legacy::kCfgRead), read},
        {"addConfigurationData", dcmd::kCfgAdd, legacyOf(legacy::kCfgAdd), add},
        {"getConfigurationAllowedOptions", dcmd::kCfgAllowedOptions, legacyOf(legacy::kCfgAllowedOptions),
         allowedOps},
        {"clearConfiguration", dcmd::kCfgClear, legacyOf(legacy::kCfgClear), clear},
        {"scanForeignConfig", dcmd::kCfgForeignScan, legacyOf(legacy::kCfgForeignScan), scanForeign},
        {"readConfigAfterImport", dcmd::kCfgForeignPreview, legacyOf(legacy::kCfgForeignPreview),
         previewImport},
        {"importForeignConfiguration", dcmd::kCfgForeignImport, legacyOf(legacy::kCfgForeignImport),
         importForeign},
        {"clearForeignConfiguration", dcmd::kCfgForeignClear, legacyOf(legacy::kCfgForeignClear),
         clearForeign},
    };
    return commands;
}

} // namespace drovexsim
