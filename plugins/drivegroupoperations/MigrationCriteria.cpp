/*
 * Works out which RAID levels a drive group can migrate to and how many drives each migration may
 * add or remove. migrationCriteria reduces the controller record to a Limits value and hands it to
 * the one function written for the current level, which appends a criterion for each target level
 * it finds open. The resulting list serves two uses: admitsMigration tests a requested migration
 * against it, and appendCriteria turns it into JSON. No state is kept between calls.
 */
#include "plugins/drivegroupoperations/MigrationCriteria.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace dgops {

namespace {

using JC = constants::JsonConstants;
namespace ci = drovex::ctrlinfo;

// Bits of the controller's RAID-level word.
constexpr unsigned kOffersRaid0 = 0;
constexpr unsigned kOffersRaid1 = 1;
constexpr unsigned kOffersRaid5 = 2;
constexpr unsigned kOffersRaid6 = 4;
constexpr unsigned kOffersLevel17Migration = 11;

// limitsOf fills this by position and the fields share one type, so reordering them here without
// reordering that list would swap limits silently.
struct Limits {
    std::uint32_t arms, l0, l1, l5, l6, l10;
    std::uint32_t levels;
    // Takes a bit position, not a mask, and it must stay below 32. With levels = 22 (binary
    // 10110), bits 1, 2 and 4 are set, so RAID 1, 5 and 6 are offered and RAID 0 is not.
    bool offers(unsigned bit) const { return ((levels >> bit) & 1u) != 0; }
};

Limits limitsOf(const drovex::ConstRecord& c)
{
    return {static_cast<std::uint32_t>(c.get(ci::kMaxArms)),
            static_cast<std::uint32_t>(c.get(ci::kRaid0Max)),
            static_cast<std::uint32_t>(c.get(ci::kRaid1Max)),
            static_cast<std::uint32_t>(c.get(ci::kRaid5Max)),
            static_cast<std::uint32_t>(c.get(ci::kRaid6Max)),
            static_cast<std::uint32_t>(c.get(ci::kRaid10Max)),
            static_cast<std::uint32_t>(c.get(ci::kRaidLevelsSupported))};
}

MigrationCriterion criterion(const char* level, std::uint32_t addMin, std::uint32_t addMax,
                             std::uint32_t removeMin, std::uint32_t removeMax)
{
    return {level, addMin, addMax, removeMin, removeMax};
}

// Without a candidate drive nothing is offered, because each target here needs at least one added
// drive.
void fromRaid0(std::uint32_t n, std::uint32_t c, const Limits& l, std::vector<MigrationCriterion>& out)
{
    if (c < 1) {
        return;
    }
    if (l.offers(kOffersRaid0)) {
        out.push_back(criterion("0", 1, l.l0, 0, 0));
    }
    if (l.offers(kOffersRaid1) && c >= n) {
        // Mirroring needs one new drive per member, so 3 members need 3 candidates. A single
        // member becomes a plain pair bounded by the RAID 1 limit; larger groups take the RAID 10
        // limit.
        out.push_back(criterion("1", n, n <= 1 ? l.l1 : l.l10, 0, 0));
    }
    // RAID 5 needs three drives in all: 1 member must gain 2, 2 members must gain 1, and from 3
    // members on a single added drive is enough.
    const std::uint32_t k = n < 3 ? 3 - n : 1;
    if (l.offers(kOffersRaid5) && c >= k) {
        out.push_back(criterion("5", k, l.l5, 0, 0));
    }
    if (l.offers(kOffersRaid6) && c >= 2) {
        out.push_back(criterion("6", 2, l.l6, 0, 0));
    }
}

// Takes no member count, since the bounds from this level are the same for each group size.
void fromRaid1(std::uint32_t c, const Limits& l, std::vector<MigrationCriterion>& out)
{
    if (l.offers(kOffersRaid0)) {
        out.push_back(criterion("0", 0, l.l0, 0, 1));
    }
    // The second test on c decides: staying at level 1 takes at least two candidates, as drives
    // are added from two upwards.
    if (c >= 1 && l.offers(kOffersRaid1) && c >= 2) {
        out.push_back(criterion("1", 2, l.arms, 0, 0));
    }
    if (c >= 1 && l.offers(kOffersRaid5)) {
        out.push_back(criterion("5", 1, l.l5, 0, 0));
    }
    if (c >= 1 && l.offers(kOffersRaid6)) {
        out.push_back(criterion("6", 1, l.l6, 0, 0));
    }
}

// Member and candidate counts of one migration, named as the table of criteria names them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void fromRaid5(std::uint32_t n, std::uint32_t c, const Limits& l, std::vector<MigrationCriterion>& out)
{
    if (l.offers(kOffersRaid0)) {
        // With no candidates the upper bound drops to 0, leaving only the choice of giving up one
        // drive or none.
        out.push_back(criterion("0", 0, c >= 1 ? l.l0 : 0, 0, 1));
    }
    if (c >= 1 && l.offers(kOffersRaid1)) {
        // Keeps the total even at the minimum: 3 members gain 1 to make 4, and 4 members gain 2 to
        // make 6.
        out.push_back(criterion("1", n % 2 == 1 ? 1 : 2, l.arms, 0, 0));
    }
    if (c >= 1 && l.offers(kOffersRaid5)) {
        out.push_back(criterion("5", 1, l.l5, 0, 0));
    }
    if (c >= 1 && l.offers(kOffersRaid6)) {
        out.push_back(criterion("6", 1, l.l6, 0, 0));
    }
}

void fromRaid6(std::uint32_t n, std::uint32_t c, const Limits& l, std::vector<MigrationCriterion>& out)
{
    if (l.offers(kOffersRaid0)) {
        out.push_back(criterion("0", 0, c >= 1 ? l.l0 : 0, 0, 2));
    }
    if (l.offers(kOffersRaid1)) {
        const std::uint32_t addMin = c == 0 ? 0 : n == 3 ? 1 : (n >= 4 ? n - 4 : 0);
        const std::uint32_t remove = n == 3 ? 1 : 0;
        out.push_back(criterion("1", addMin, c == 0 ? 0 : l.l10, remove, remove));
    }
    // A level 6 group of fewer than three members has no RAID 5 bounds.
    if (l.offers(kOffersRaid5) && n >= 3) {
        // Four or more members may give up one drive, so 4 can shrink to 3. Exactly 3 may give up
        // none, and without candidates they may not add any either.
        out.push_back(criterion("5", 0, (n == 3 && c == 0) ? 0 : l.l5, 0, n > 3 ? 1 : 0));
    }
    if (c >= 1 && l.offers(kOffersRaid6)) {
        out.push_back(criterion("6", 1, l.l6, 0, 0));
    }
}

void fromLevel17(std::uint32_t n, std::uint32_t c, const Limits& l, std::vector<MigrationCriterion>& out)
{
    if (!l.offers(kOffersLevel17Migration)) {
        return;
    }
    out.push_back(criterion("0", 0, l.l0, 0, n / 2));
    if (n % 2 == 1 || c >= 2) {
        out.push_back(criterion("1", c >= 2 ? 2 : 0, l.arms, 0, 0));
    }
    if (l.offers(kOffersRaid5)) {
        // For 8 members up to 3 may go, leaving 5; for 4 members 1 may go, leaving the 3 that RAID
        // 5 needs.
        out.push_back(criterion("5", 0, l.l5, 0, n > 4 ? n / 2 - 1 : 1));
    }
    if (l.offers(kOffersRaid6)) {
        // For 8 members up to 2 may go, leaving 6; for 4 members none may go.
        out.push_back(criterion("6", 0, l.l6, 0, n > 4 ? n / 2 - 2 : 0));
    }
}

// The bounds of one range, in their order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object bounds(std::uint32_t min, std::uint32_t max)
{
    json::Object object;
    object[JC::MIN] = json::Number(min);
    object[JC::MAX] = json::Number(max);
    return object;
}

} // namespace

// Level, members and candidates: read from the one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::vector<MigrationCriterion> migrationCriteria(std::uint16_t currentLevel, std::uint16_t members,
                                                  std::uint16_t candidates,
                                                  const drovex::ConstRecord& ctrlInfo)
{
    LOG_FUNCTION_ENTRY();
    const Limits limits = limitsOf(ctrlInfo);
    std::vector<MigrationCriterion> out;
    // A level with no case yields an empty list, which callers read as "no migration possible"
    // rather than as an error.
    switch (currentLevel) {
    case 0:
        fromRaid0(members, candidates, limits, out);
        break;
    case 1:
        fromRaid1(candidates, limits, out);
        break;
    case 5:
        fromRaid5(members, candidates, limits, out);
        break;
    case 6:
        fromRaid6(members, candidates, limits, out);
        break;
    case 17:
        fromLevel17(members, candidates, limits, out);
        break;
    default:
        break;
    }
    return out;
}

// Drives added and removed: counted from the one request body.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool admitsMigration(const std::vector<MigrationCriterion>& criteria, std::uint8_t raidLevel,
                     std::size_t added, std::size_t removed)
{
    const std::string level = std::to_string(raidLevel);
    // The first criterion of the level decides, which is enough because each level is pushed at
    // most once per list. A criterion whose maximum is below its minimum admits nothing. The add
    // bounds come from controller limits, not from the candidate count, so the caller still has to
    // check which drives are added.
    for (const MigrationCriterion& c : criteria) {
        if (c.raidLevel == level) {
            return added >= c.addMin && added <= c.addMax && removed >= c.removeMin && removed <= c.removeMax;
        }
    }
    return false;
}

// Keeps the order of the criteria and adds to whatever the array already holds; an empty list
// leaves it unchanged.
void appendCriteria(const std::vector<MigrationCriterion>& criteria, json::Array& out)
{
    for (const MigrationCriterion& c : criteria) {
        json::Object element;
        element[JC::RAID_LEVEL] = json::String(c.raidLevel);
        element[JC::ADD_PHYSICAL_DEVICES] = bounds(c.addMin, c.addMax);
        element[JC::REMOVE_PHYSICAL_DEVICES] = bounds(c.removeMin, c.removeMax);
        out.Insert(element);
    }
}

} // namespace dgops
} // namespace plugins
