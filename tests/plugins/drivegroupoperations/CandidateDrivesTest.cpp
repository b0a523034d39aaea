// The candidate-drive rules: state, media and interface mixing, protection,
// security, size and block size.
#include "plugins/drivegroupoperations/CandidateDrives.h"

#include "controllerlib/records/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using plugins::dgops::CandidateRules;
using plugins::dgops::isCandidate;
namespace pd = drovex::pdinfo;
using Record = std::vector<std::uint8_t>;

// Used both as the drive's coerced size and as the size the group requires, so the base drive fits
// exactly and one block less must fail.
constexpr std::uint64_t kGroupSize = 1000000;

// An unconfigured-good SAS hard disk of the group's size and block size.
Record goodDrive()
{
    // Whatever is not set below stays zero: firmware state 0, media type 0, and no foreign,
    // ineligible, protection or encryption flag. The cases then raise single fields from there.
    Record record(pd::kSize, 0);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(pd::kInterface, 2);
    r.set(pd::kCoercedSize, kGroupSize);
    r.set(pd::kUserDataBlockSize, 512);
    return record;
}

// Sets only the two sizes to match goodDrive(). Mixing, protection and encryption keep the
// defaults of CandidateRules until a case changes them.
CandidateRules groupRules()
{
    CandidateRules rules;
    rules.blockSize = 512;
    rules.requiredSize = kGroupSize;
    return rules;
}

TEST(CandidateDrives, Rules)
{
    using Change = std::function<void(drovex::MutableRecord&, CandidateRules&)>;
    // A case starts from the accepted pair of goodDrive() and groupRules(), and its change edits
    // the drive, the rules or both. Where a rule depends on the group, two neighbouring cases
    // differ in one setting and flip the result.
    struct Case {
        const char* name;
        Change change;
        bool candidate;
    };
    const std::vector<Case> cases = {
        {"as it is", [](auto&, auto&) {}, true},
        {"hot spare", [](auto& r, auto&) { r.set(pd::kFwState, 2); }, false},
        {"unconfigured bad", [](auto& r, auto&) { r.set(pd::kFwState, 1); }, false},
        {"unsupported", [](auto& r, auto&) { r.set(pd::kUnusable, 1); }, false},
        {"foreign", [](auto& r, auto&) { r.set(pd::kIsForeign, 1); }, false},
        {"ineligible", [](auto& r, auto&) { r.set(pd::kIneligibleForLd, 1); }, false},
        {"one block short", [](auto& r, auto&) { r.set(pd::kCoercedSize, kGroupSize - 1); }, false},
        {"larger", [](auto& r, auto&) { r.set(pd::kCoercedSize, kGroupSize * 2); }, true},
        {"4096-byte blocks", [](auto& r, auto&) { r.set(pd::kUserDataBlockSize, 4096); }, false},
        {"SSD", [](auto& r, auto&) { r.set(pd::kMediaType, 1); }, true},
        {"flash module", [](auto& r, auto&) { r.set(pd::kMediaType, 2); }, false},
        {"flash module, mixing allowed",
         [](auto& r, auto& g) {
             // The same drive is refused in the case before, so the acceptance comes from
             // mixSsdHdd alone. Media type 1 passes without the flag.
             r.set(pd::kMediaType, 2);
             g.mixSsdHdd = true;
         },
         true},
        {"SATA", [](auto& r, auto&) { r.set(pd::kInterface, 3); }, true},
        {"FC", [](auto& r, auto&) { r.set(pd::kInterface, 4); }, false},
        {"FC, mixing allowed",
         [](auto& r, auto& g) {
             // Interface 4 needs mixInArray, while interface 3 is accepted beside the base drive's
             // 2 without it.
             r.set(pd::kInterface, 4);
             g.mixInArray = true;
         },
         true},
        {"protected group, drive not eligible", [](auto&, auto& g) { g.dataProtection = 1; }, false},
        {"protected group, eligible drive",
         [](auto& r, auto& g) {
             g.dataProtection = 1;
             r.set(pd::kPiEligible, 1);
         },
         true},
        {"FDE group, drive cannot encrypt", [](auto&, auto& g) { g.encryptionType = 1; }, false},
        {"FDE group, drive can encrypt",
         [](auto& r, auto& g) {
             // The capability flag is enough for encryption type 1, and also for fdeOnly in the
             // cases below.
             g.encryptionType = 1;
             r.set(pd::kFdeCapable, 1);
         },
         true},
        {"FDE-only group, drive cannot encrypt", [](auto&, auto& g) { g.fdeOnly = true; }, false},
        {"FDE-only group, drive can encrypt",
         [](auto& r, auto& g) {
             g.fdeOnly = true;
             r.set(pd::kFdeCapable, 1);
         },
         true},
        {"controller-encrypted group, drive not secured",
         [](auto& r, auto& g) {
             // For encryption type 2 the capability flag is not enough; the drive must be secured.
             g.encryptionType = 2;
             r.set(pd::kFdeCapable, 1);
         },
         false},
        {"controller-encrypted group, secured drive",
         [](auto& r, auto& g) {
             // kFdeCapable stays 0 here, which shows that the secured flag alone satisfies type 2.
             g.encryptionType = 2;
             r.set(pd::kSecuritySecured, 1);
         },
         true},
        {"other encryption type", [](auto&, auto& g) { g.encryptionType = 3; }, true},
    };
    for (const Case& c : cases) {
        // Drive and rules are built anew for each case, so no change reaches the next one. The
        // record r writes into the same bytes that isCandidate reads, so the change has to run
        // before the call.
        Record record = goodDrive();
        drovex::MutableRecord r(record.data(), record.size());
        CandidateRules rules = groupRules();
        c.change(r, rules);
        EXPECT_EQ(c.candidate, isCandidate(drovex::ConstRecord(record.data(), record.size()), rules))
            << c.name;
    }
}

} // namespace
