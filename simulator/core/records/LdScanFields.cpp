// The fields of a logical drive's 256-byte configuration record that the
// array scan reads besides its spans (also the head of LDInfo), and the
// transport-ready word of LDInfo.
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"

namespace drovexsim {

using namespace drovex;

std::uint8_t primaryRaidLevel(std::uint8_t level)
{
    // Spanned levels are reduced to the level inside each span, so 50 becomes 5; the level alone
    // then no longer tells a spanned drive from a plain one. Levels not listed pass through
    // unchanged.
    switch (level) {
    case 10:
        return 1; // spanned mirrors: RAID 1 over several spans
    case 50:
        return 5;
    case 60:
        return 6;
    default:
        return level;
    }
}

void writeLdScanFields(const MutableRecord& r, std::size_t at, const VirtualDrive& v)
{
    auto put = [&](Field f, std::uint64_t value) { r.set(at + f.offset, f.width, value); };
    // Takes the model's level through the mapping, so a RAID 10 drive is stored as 1 here.
    put(configdata::kLdPrimaryRaidLevel, primaryRaidLevel(v.raidLevel));
    put(configdata::kLdStripeSize, v.stripeCode);
    put(configdata::kLdIsSscd, v.sscd ? 1 : 0);
    put(configdata::kLdEncryption, v.secured ? 1 : 0);
    put(configdata::kLdRaidQualifier, v.raidQualifier);
    put(configdata::kLdDiskCachePolicy, v.diskCachePolicy);
    put(configdata::kLdPowerSavingSetting, v.powerSavingSetting);
    put(configdata::kLdPowerSavingCurrent, v.powerSavingCurrent);
    put(configdata::kLdPowerSavingOptions, v.powerSavingOptions);
    put(configdata::kLdDataProtection, v.dataProtection);
    // Bit fields are rebuilt with only the offset moved by `at`; bit position and count stay those
    // of the layout.
    r.set(BitField{at + configdata::kLdEmulation.offset, configdata::kLdEmulation.width,
                   configdata::kLdEmulation.first, configdata::kLdEmulation.count},
          v.emulation ? 1 : 0);
    r.set(BitField{at + configdata::kLdSkipInScan.offset, configdata::kLdSkipInScan.width,
                   configdata::kLdSkipInScan.first, configdata::kLdSkipInScan.count},
          v.epd ? 1 : 0);
    // Hands on the same `at`, so one call to this function fills the policy and state fields too.
    writeLdDocumentFields(r, at, v);
}

std::uint32_t transportReadyWord(const Controller& c, const VirtualDrive& v)
{
    // Builds the whole controller record to read one limit, so the answer agrees with what the
    // controller itself reports.
    const Bytes info = buildCtrlInfo(c);
    // A limit of 0 clears the word for every drive, even one marked transport ready.
    if (ConstRecord(info.data(), info.size()).get(ctrlinfo::kMaxTransportableLds) == 0) {
        return 0;
    }
    // Tested before the state: a ready drive may be cleared even when it is not optimal, and is
    // never offered setting as well. With clearing at bit 2, the word is 4.
    if (v.transportReady) {
        return 1u << ldinfo::kClearTransportReadyAllowed.first;
    }
    // Only an optimal drive may be made ready; with setting at bit 0 the word is 1, and for other
    // states it is 0.
    return v.state == kLdOptimal ? 1u << ldinfo::kSetTransportReadyAllowed.first : 0;
}

} // namespace drovexsim
