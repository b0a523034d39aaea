// Which actions of the consistency check, initialization and background
// initialization a virtual drive offers, one table per operation: the
// progress bits, the allowed-operation bits, the session's access and what
// the controller is.
#include "plugins/virtualdriveoperations/OperationRules.h"

#include "controllerlib/records/LogicalDrive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plugins::vdops;
namespace ld = drovex::ldinfo;

// Rows that give three values keep RAID level 1; only the RAID 0 row sets a fourth.
struct Drive {
    std::uint32_t active = 0;
    std::uint32_t pause = 0;
    std::uint32_t allowedOps = 0;
    std::uint8_t raidLevel = 1;
};

// All four are bits of `allowedOps`. The last works the other way round from the start bits: when
// set, it takes the full initialization away and leaves the fast one.
constexpr std::uint32_t START_FGI = 1u << 0;
constexpr std::uint32_t START_CC = 1u << 2;
constexpr std::uint32_t CC_PAUSED_SHOWN = 1u << 18;
constexpr std::uint32_t FULL_FGI_DISALLOWED = 1u << 24;

// `expected` has one letter per action, in the order the rule returns them: four for the
// consistency check and background initialization, five for initialization.
struct Case {
    const char* name;
    Drive drive;
    bool fullAccess;
    const char* generation; // "" unknown
    bool softwareRaid;
    const char* expected; // "t"/"f" per action
};

// Builds a zeroed logical-drive record and sets just the four fields the rows vary, so a rule that
// reads another field sees 0 there.
std::vector<std::uint8_t> ldInfoOf(const Drive& d)
{
    std::vector<std::uint8_t> bytes(ld::kSize, 0);
    const drovex::MutableRecord r(bytes.data(), bytes.size());
    r.set(ld::kProgActive.offset, 4, d.active);
    r.set(ld::kProgPause.offset, 4, d.pause);
    r.set(ld::kAllowedOps.offset, 4, d.allowedOps);
    r.set(ld::kPrimaryRaidLevel.offset, 1, d.raidLevel);
    return bytes;
}

// Comparing one string shows the whole pattern when a row fails, and also catches a rule that
// returns too many or too few actions.
std::string letters(const std::vector<bool>& flags)
{
    std::string text;
    for (bool flag : flags) {
        text += flag ? 't' : 'f';
    }
    return text;
}

using Rule = std::vector<bool> (*)(const drovex::ConstRecord&, bool, const ControllerFacts&);

// The record is built over `bytes` and the facts refer to the current row, so both must live until
// the rule has returned. The facts are passed as functions, which the rule calls for the
// generation and the software RAID flag.
void check(Rule rule, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = ldInfoOf(c.drive);
        const ControllerFacts facts{[&c]() { return std::string(c.generation); },
                                    [&c]() { return c.softwareRaid; }};
        EXPECT_EQ(c.expected,
                  letters(rule(drovex::ConstRecord(bytes.data(), bytes.size()), c.fullAccess, facts)))
            << c.name;
    }
}

TEST(VirtualDriveOperationRules, ConsistencyCheck)
{
    // The first letter needs an idle, startable drive. The third is set while the check runs and
    // the fourth while it is paused; with both bits set, paused wins ("ftft"). A known generation
    // other than BK still gets the second letter, an unknown one gets none.
    check(consistencyCheckAllowed,
          {
              {"idle, startable", {0, 0, START_CC}, true, "BK", false, "tfff"},
              {"read-only session", {0, 0, START_CC}, false, "BK", false, "ffff"},
              {"idle, not startable", {0, 0, 0}, true, "BK", false, "ffff"},
              {"erase runs", {ld::kOpErase, 0, START_CC}, true, "BK", false, "ffff"},
              {"RAID 0", {0, 0, START_CC, 0}, true, "BK", false, "ffff"},
              {"runs, generation unknown", {ld::kOpCc, 0, START_CC}, true, "", false, "ffff"},
              {"runs, not BK", {ld::kOpCc, 0, 0}, true, "GX3", false, "ftff"},
              {"paused, BK", {0, ld::kOpCc, 0}, true, "BK", false, "ftft"},
              {"runs and paused, BK", {ld::kOpCc, ld::kOpCc, 0}, true, "BK", false, "ftft"},
              {"runs, BK", {ld::kOpCc, 0, 0}, true, "BK", false, "fttf"},
              {"runs, software RAID", {ld::kOpCc, 0, 0}, true, "BK", true, "ftff"},
              {"initialization runs", {ld::kOpInit, 0, START_CC}, true, "BK", false, "ffff"},
          });
}

TEST(VirtualDriveOperationRules, ConsistencyCheckState)
{
    // Here running wins when both bits are set, the reverse of the action table. PAUSED takes two
    // bits together, the pause bit and CC_PAUSED_SHOWN; either alone gives NOT-RUNNING.
    struct StateCase {
        Drive drive;
        const char* expected;
    } cases[] = {
        {{ld::kOpCc, ld::kOpCc, CC_PAUSED_SHOWN}, "ONGOING"},
        {{0, ld::kOpCc, CC_PAUSED_SHOWN}, "PAUSED"},
        {{0, ld::kOpCc, 0}, "NOT-RUNNING"},
        {{0, 0, CC_PAUSED_SHOWN}, "NOT-RUNNING"},
    };
    for (const StateCase& c : cases) {
        const std::vector<std::uint8_t> bytes = ldInfoOf(c.drive);
        EXPECT_STREQ(c.expected, consistencyCheckState(drovex::ConstRecord(bytes.data(), bytes.size())));
    }
}

TEST(VirtualDriveOperationRules, Initialization)
{
    // The first letter is the full initialization and the third the fast one, as the first two
    // rows show. A running erase clears all five letters even when the initialization bit is set
    // too.
    check(initializationAllowed,
          {
              {"idle, full and fast", {0, 0, START_FGI}, true, "BK", false, "tftff"},
              {"idle, fast only", {0, 0, START_FGI | FULL_FGI_DISALLOWED}, true, "BK", false, "fftff"},
              {"not startable", {0, 0, 0}, true, "BK", false, "fffff"},
              {"not BK", {0, 0, START_FGI}, true, "GX3", false, "fffff"},
              {"generation unknown", {0, 0, START_FGI}, true, "", false, "fffff"},
              {"read-only session", {0, 0, START_FGI}, false, "BK", false, "fffff"},
              {"erase runs", {ld::kOpErase | ld::kOpInit, 0, START_FGI}, true, "BK", false, "fffff"},
              {"runs", {ld::kOpInit, 0, 0}, true, "BK", false, "ftfff"},
              {"paused is judged as idle", {0, ld::kOpInit, START_FGI}, true, "BK", false, "tftff"},
              {"check runs", {ld::kOpCc, 0, START_FGI}, true, "BK", false, "fffff"},
          });
}

TEST(VirtualDriveOperationRules, BackgroundInitialization)
{
    // Idle gives no action even with START_FGI set. The third and fourth letters are the other way
    // round from the consistency check: running gives "ftft" and paused "fttf".
    check(backgroundInitializationAllowed,
          {
              {"idle", {0, 0, START_FGI}, true, "BK", false, "ffff"},
              {"runs", {ld::kOpBgi, 0, 0}, true, "BK", false, "ftft"},
              {"runs, software RAID", {ld::kOpBgi, 0, 0}, true, "BK", true, "ftff"},
              {"paused", {0, ld::kOpBgi, 0}, true, "BK", false, "fttf"},
              {"not BK", {ld::kOpBgi, 0, 0}, true, "ZQ", false, "ffff"},
              {"read-only session", {ld::kOpBgi, 0, 0}, false, "BK", false, "ffff"},
              {"erase runs", {ld::kOpBgi | ld::kOpErase, 0, 0}, true, "BK", false, "ffff"},
          });
}

TEST(VirtualDriveOperationRules, RunningState)
{
    // One record has a different operation in each field, so each answer must come from the bit
    // asked for. The allowed operations are 0, so PAUSED needs no further bit here, unlike in
    // consistencyCheckState().
    const std::vector<std::uint8_t> running = ldInfoOf({ld::kOpBgi, ld::kOpInit, 0});
    const drovex::ConstRecord record(running.data(), running.size());
    EXPECT_STREQ("ONGOING", runningState(record, ld::kOpBgi));
    EXPECT_STREQ("PAUSED", runningState(record, ld::kOpInit));
    EXPECT_STREQ("NOT-RUNNING", runningState(record, ld::kOpRecon));
}

} // namespace
