/*
 * Fills a drive group's JSON object from the logical drives that have a span on one of its arrays.
 * fillLogicalDriveInfo drives the work: it reads the controller record, filters the
 * configuration's drives, asks getRaidLevelText for the level and then writes the members and a
 * list entry for the drive. The single-valued members are written again for each qualifying drive,
 * so the last one decides them, while "logicalDriveInfo" collects them all. Further records are
 * read through the context's reads.
 */
#include "plugins/model/LogicalDriveMembers.h"
#include "plugins/framework/RequestTarget.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Raid.h"
#include "json/Elements.h"

namespace plugins {

namespace model {

using namespace drovex;

namespace {

const char* const GX3_GENERATION = "GX3";
const char* const SSD_CACHE_LEVEL_TEXT = "1-EC";
constexpr std::uint8_t MIRROR_LEVEL = 17;
// Takes the place of level 17 for an SSD-cache mirror, both when the level text is made and when
// the size is computed from that text.
constexpr std::uint8_t SSD_CACHE_LEVEL = 23;

json::Array oneText(const std::string& text)
{
    json::Array array;
    array.Insert(json::String(text));
    return array;
}

json::Object powerSavingPolicy(std::uint8_t code)
{
    json::Object policy;
    policy["powerSavingPolicy"] = oneText(getPowerSavingPolicy(code));
    return policy;
}

// The transport-ready members of one qualifying logical drive.
void writeTransportReady(json::Object& group, const ConstRecord& ctrlInfo, std::uint8_t targetId,
                         const ControllerReads& reads)
{
    // Without room for transportable drives the answer is known, so the drive's record is not read
    // and no "allowed" member is written.
    if (ctrlInfo.get(ctrlinfo::kMaxTransportableLds) == 0) {
        group["isTransportReady"] = json::Boolean(false);
        return;
    }
    std::vector<std::uint8_t> ldInfo;
    // A drive whose record cannot be read is shown as not ready, also without the "allowed"
    // members; the failure itself is not passed on.
    if (reads.logicalDrive(ids::Target(targetId), ldInfo) != 0) {
        group["isTransportReady"] = json::Boolean(false);
        return;
    }
    const ConstRecord record(ldInfo.data(), ldInfo.size());
    // The state is derived from the operation the drive permits: one that may be set ready is not
    // ready yet, one that may be cleared is ready now. The set flag is tested first and wins if
    // both are up.
    if (record.flag(ldinfo::kSetTransportReadyAllowed)) {
        group["isTransportReady"] = json::Boolean(false);
        group["allowedSetTransportReady"] = json::Boolean(true);
        group["allowedClearTransportReady"] = json::Boolean(false);
    } else if (record.flag(ldinfo::kClearTransportReadyAllowed)) {
        group["isTransportReady"] = json::Boolean(true);
        group["allowedSetTransportReady"] = json::Boolean(false);
        group["allowedClearTransportReady"] = json::Boolean(true);
    } else {
        group["isTransportReady"] = json::Boolean(false);
        group["allowedCleartransportReady"] = json::Boolean(false);
    }
}

// The logical drive's size in the unit of its block count at the group's level.
json::Object logicalDriveEntry(const support::LogicalDriveRecordView& ld, const std::string& raidLevel,
                               std::uint16_t arrayRef, const support::ConfigDataView& config,
                               const ArrayHelperContext& context)
{
    // The size is the sum over all spans, so two spans of 1000 blocks count as 2000, even when
    // only one of them lies on `arrayRef`.
    std::uint64_t blocks = 0;
    for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
        blocks += ld.span(s).numBlocks;
    }
    support::ArrayRecordView array;
    config.findArray(arrayRef, array);
    // The array's first drive supplies the block size for the whole logical drive.
    const std::uint32_t blockSize = context.reads.blockSize(ids::Device(array.deviceId(0)));
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(blocks, value, unit, blockSize);
    // "1-EC" is matched before the number is taken, as its leading digit would give level 1 and
    // not 23; "50" gives 50.
    const std::uint8_t level = raidLevel == SSD_CACHE_LEVEL_TEXT
                                   ? SSD_CACHE_LEVEL
                                   : static_cast<std::uint8_t>(leadingInteger(raidLevel));

    json::Object entry;
    entry["name"] = json::String(ld.name());
    entry["size"] =
        json::Number(utils::Conversion::processSizeForRaidLevel(value, level, array.driveCount()));
    entry["unit"] = json::String(unit);
    entry["targetId"] = json::Number(ld.targetId());
    entry["state"] = json::Number(ld.state());
    entry["arrayRef"] = json::Number(arrayRef);
    entry["isSSD"] = json::Boolean(ld.isSscd() != 0);
    entry["uri"] = json::String(context.controllerLink("virtualDrives", ids::Target(ld.targetId())));
    return entry;
}

// One matching span is enough, so a drive over two arrays appears under both of them. A drive with
// no spans matches none.
bool spansArray(const support::LogicalDriveRecordView& ld, std::uint16_t arrayRef)
{
    for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
        if (ld.span(s).arrayRef == arrayRef) {
            return true;
        }
    }
    return false;
}

} // namespace

// The code is compared as a whole value and not bit by bit, so 3 gives "NONE" although 1 and 2
// have texts.
std::string getPowerSavingPolicy(std::uint16_t code)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupHelper::getPowerSavingPolicy");
    switch (code) {
    case 0:
        return "DEFAULT";
    case 1:
        return "AUTO";
    case 2:
        return "MAX";
    case 4:
        return "DONTCACHE";
    case 8:
        return "T10";
    default:
        return "NONE";
    }
}

// Here 0 gives "NONE", where getPowerSavingPolicy answers "DEFAULT" for it.
std::string getPowerSavingOptions(std::uint8_t code)
{
    switch (code) {
    case 1:
        return "SPINUP60";
    case 2:
        return "T10SUPPORT";
    case 4:
        return "MAX-WITHCACHE";
    default:
        return "NONE";
    }
}

std::optional<std::string> getRaidLevelText(const support::LogicalDriveRecordView& ld,
                                            const ArrayHelperContext& context)
{
    const std::uint8_t prl = ld.primaryRaidLevel();
    const std::uint8_t rlq = ld.raidQualifier();
    // Spanned drives are named by the primary level alone and return before utils::Raid is asked.
    // A spanned level outside this list therefore gives an empty text, not the missing value that
    // stops fillLogicalDriveInfo.
    if (ld.rawSpanDepth() > 1) {
        switch (prl) {
        case 0:
            return "00";
        case 1:
        case MIRROR_LEVEL:
            return "10";
        case 5:
            return "50";
        case 6:
            return "60";
        default:
            return "";
        }
    }
    std::uint8_t level = prl;
    // Only the value 2 changes the level; other non-zero values still make the group's type
    // "TORVANE" but keep their own level text.
    if (ld.isSscd() == 2 && prl == MIRROR_LEVEL && rlq == 1) {
        level = SSD_CACHE_LEVEL;
    }
    utils::Raid raid("0");
    if (!raid.setRaidLevel(level, rlq)) {
        return std::nullopt;
    }
    // A mirror with a qualifier other than 0 and 1 leaves the level unset.
    std::string text = level == MIRROR_LEVEL && rlq > 1 ? "UNKNOWN" : raid.getRaidLevelStr();
    // With the defaults' setting at 1, a mirror of 4 drives becomes "10" and one of 3 drives "1E";
    // with another setting both are "1E". If the defaults cannot be read, the text found above
    // stands.
    if (context.generation == GX3_GENERATION && prl == MIRROR_LEVEL && rlq == 0) {
        std::vector<std::uint8_t> defaults;
        if (context.reads.manufacturingDefaults(defaults) == 0) {
            const ConstRecord record(defaults.data(), defaults.size());
            const bool asRaid10 = record.get(mfcdefaults::kTreatR1EAsR10) == 1 && ld.numDrives() % 2 == 0;
            text = asRaid10 ? "10" : "1E";
        }
    }
    return text;
}

std::optional<UnsupportedRaidLevel> fillLogicalDriveInfo(const support::ConfigDataView& config,
                                                         json::Object& group,
                                                         const std::vector<std::uint16_t>& groupRefs,
                                                         std::size_t k, const ArrayHelperContext& context)
{
    LOG_FUNCTION_ENTRY();
    // A position past the end leaves the group untouched and is not reported as an unsupported
    // level.
    if (k >= groupRefs.size()) {
        return std::nullopt;
    }
    const std::uint16_t arrayRef = groupRefs[k];
    std::vector<std::uint8_t> ctrlInfoBytes;
    context.reads.controllerInfo(ctrlInfoBytes);
    const ConstRecord ctrlInfo(ctrlInfoBytes.data(), ctrlInfoBytes.size());
    const std::uint64_t maxTargetId = ctrlInfo.get(ctrlinfo::kMaxLDs);

    json::Array entries;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        if (ld.targetId() > maxTargetId || !spansArray(ld, arrayRef)) {
            continue;
        }
        const std::optional<std::string> level = getRaidLevelText(ld, context);
        // Returns before this drive writes anything, so the group keeps the members that earlier
        // drives wrote. The answer carries the raw primary level, as there is no text for it.
        if (!level) {
            return UnsupportedRaidLevel{ld.primaryRaidLevel()};
        }
        const std::string& raidLevel = *level;
        group["raidLevel"] = json::String(raidLevel);
        group["targetId"] = json::Number(ld.targetId());
        group["powerSavingOptions"] =
            oneText(getPowerSavingOptions(ld.field(configdata::kLdPowerSavingOptions)));
        group["type"] = json::String(ld.isSscd() != 0 ? "TORVANE" : "NORMAL");
        group["current"] = powerSavingPolicy(ld.field(configdata::kLdPowerSavingCurrent));
        group["setting"] = powerSavingPolicy(ld.field(configdata::kLdPowerSavingSetting));
        group["diskCachePolicy"] = json::Number(ld.field(configdata::kLdDiskCachePolicy));
        group["emulation"] = json::Number(ld.record().flag(configdata::kLdEmulation) ? 1 : 0);
        group["dataProtection"] = json::Number(ld.field(configdata::kLdDataProtection));
        group["encryptionType"] = json::Number(ld.field(configdata::kLdEncryption));
        writeTransportReady(group, ctrlInfo, ld.targetId(), context.reads);
        entries.Insert(logicalDriveEntry(ld, raidLevel, arrayRef, config, context));
        // Assigned inside the loop, so a group without a qualifying drive has no such member
        // instead of an empty list, and a stop at an unsupported level keeps the entries gathered
        // so far.
        group["logicalDriveInfo"] = entries;
    }
    return std::nullopt;
}

} // namespace model
} // namespace plugins
