/*
 * Maps raw controller states to a health level and the key of the condition that explains it. The
 * functions keep no state. An energy pack goes through two stages: a mask chosen by pack type
 * decides whether anything counts, then rules on the whole status word choose the level. Drives
 * and virtual drives are plain lookups in which an unlisted state gives None, not Optimal.
 */
#include "plugins/model/HealthRules.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

namespace {

// `n` counts from the lowest bit, 0, and must stay below 32, since a shift by the full width is
// undefined.
bool bit(std::uint32_t word, unsigned n)
{
    return ((word >> n) & 1u) != 0;
}

} // namespace

const char* levelText(Level level)
{
    switch (level) {
    case Level::Optimal:
        return JC::HEALTH_OPTIMAL;
    case Level::NeedAttention:
        return JC::HEALTH_NEED_ATTENTION;
    case Level::Critical:
        return JC::HEALTH_CRITICAL;
    case Level::None:
        break;
    }
    return "";
}

// As bit numbers, 0xC73 is 0, 1, 4, 5, 6, 10 and 11; 0xC03 is 0, 1, 10 and 11; 0x34C03 is 0, 1,
// 10, 11, 14, 16 and 17.
std::uint32_t energyPackMask(std::uint8_t packType)
{
    switch (packType) {
    case 1:
    case 4:
        return 0xC73;
    case 2:
    case 5:
        return 0xC03;
    case 6:
        return 0x34C03;
    default:
        return 0;
    }
}

Finding energyPackFinding(std::uint8_t packType, std::uint32_t status)
{
    // An unknown pack type has mask 0 and therefore ends here as Optimal whatever its status.
    if ((status & energyPackMask(packType)) == 0) {
        return {Level::Optimal, nullptr};
    }
    // These tests read the unmasked word. For type 6, 0x200 alone is Optimal because bit 9 is
    // outside the mask, but 0x201 passes the mask by bit 0 and is critical by bit 9.
    const bool critical =
        (packType == 2 && (bit(status, 10) || bit(status, 11))) ||
        ((packType == 1 || packType == 4 || packType == 5) &&
         (bit(status, 1) || bit(status, 10) || bit(status, 11))) ||
        (packType == 6 && (bit(status, 1) || bit(status, 9) || bit(status, 11) || bit(status, 14)));
    if (critical) {
        return {Level::Critical, "6"};
    }
    // Reached only when no critical rule matched: type 6 with 0x10000 gives "7" by bit 16, while
    // type 2 with 0x2 matches nothing and gives None.
    if ((bit(status, 3) && bit(status, 11)) || bit(status, 15) || bit(status, 16) || bit(status, 17)) {
        return {Level::NeedAttention, "7"};
    }
    return {Level::None, nullptr};
}

Finding energyPackStatusFinding(const std::vector<std::uint8_t>& statusRecord)
{
    const drovex::ConstRecord record(statusRecord.data(), statusRecord.size());
    return energyPackFinding(static_cast<std::uint8_t>(record.get(drovex::bbustatus::kType)),
                             static_cast<std::uint32_t>(record.get(drovex::bbustatus::kStatusFlags)));
}

Finding driveFinding(std::uint16_t fwState)
{
    switch (fwState) {
    case drovex::kPdOffline:
        return {Level::Critical, "3"};
    case drovex::kPdFailed:
        return {Level::Critical, "4"};
    case drovex::kPdUnconfiguredBad:
        return {Level::NeedAttention, "5"};
    case drovex::kPdUnconfiguredGood:
    case drovex::kPdHotSpare:
    case drovex::kPdRebuild:
    case drovex::kPdOnline:
    case drovex::kPdCopyback:
    case drovex::kPdSystem:
        return {Level::Optimal, nullptr};
    default:
        return {Level::None, nullptr};
    }
}

Finding virtualDriveFinding(std::uint8_t state)
{
    switch (state) {
    case drovex::kLdOffline:
        return {Level::Critical, "1"};
    case drovex::kLdPartiallyDegraded:
        return {Level::Critical, "2"};
    case drovex::kLdDegraded:
        return {Level::Critical, "0"};
    case drovex::kLdOptimal:
        return {Level::Optimal, nullptr};
    default:
        return {Level::None, nullptr};
    }
}

} // namespace model
} // namespace plugins
