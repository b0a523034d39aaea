/*
 * Builds fixed-layout byte records for the controller's settings commands and files them as
 * ready-made blobs. Each builder makes a zero-filled buffer, lays a MutableRecord over it and sets
 * fields through named constants, so a field that nothing sets reads as zero. seedSettingsRecords
 * runs the builders and stores the results in c.blobs under text keys made from the command
 * opcodes. The records are a snapshot: family, virtual drives and settings must be in place before
 * the seeding, and a later change to them does not reach the blobs.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ControllerSettings.h"

#include <cstdio>

namespace drovexsim {

using namespace drovex;

namespace {

// Eight upper-case hex digits and an optional suffix, so opcode 0x1A2B with ":0" becomes
// "0x00001A2B:0". The number takes 10 characters and the terminator one, which leaves 13 for the
// suffix; snprintf cuts off what goes past that.
std::string key(std::uint32_t opcode, const char* suffix = "")
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%08X%s", opcode, suffix);
    return text;
}

Bytes mfcDefaults(const Controller& c)
{
    Bytes b(mfcdefaults::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(mfcdefaults::kSasAddress, c.sasAddress);
    r.set(mfcdefaults::kDriveActivityLed, 1);
    r.set(mfcdefaults::kShieldStateSupport, 1);
    r.set(mfcdefaults::kEmergencySpareSupport, 1);
    r.set(mfcdefaults::kTreatR1EAsR10, c.family == Family::GX3 ? 1 : 0);
    if (c.family == Family::GX3) {
        r.set(mfcdefaults::kEnclosureLimit, 16);
    }
    // Runs between the two places that set the enclosure limit. The GX2 and ZQ limits (4 and 32)
    // are written after it, so they stand whatever this call puts in that field; the 16 of GX3 is
    // written before it. Keep the order when moving lines here.
    writeConfigurationDefaults(r, c);
    if (c.family == Family::GX2 || c.family == Family::ZQ) {
        r.set(mfcdefaults::kEnclosureLimit, c.family == Family::GX2 ? 4 : 32);
    }
    return b;
}

Bytes mfcMfg(const ControllerSettings& s)
{
    Bytes b(mfcmfg::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(mfcmfg::kMfgDate, s.mfgDate);
    r.set(mfcmfg::kReworkDate, s.reworkDate);
    return b;
}

Bytes personality(const ControllerSettings& s)
{
    Bytes b(personalityinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(personalityinfo::kCurrentMode, s.personality);
    r.set(personalityinfo::kPendingMode, s.pendingPersonality);
    return b;
}

Bytes autoConfig(const ControllerSettings& s)
{
    Bytes b(autoconfig::kSize, 0);
    MutableRecord(b.data(), b.size()).set(autoconfig::kAutoCfgOption, s.behaviorMode);
    return b;
}

Bytes profileList(const ControllerSettings& s)
{
    std::size_t count = s.profiles.size();
    // An empty list still gets room for one entry, left all zero, while the entry count says 0.
    // Two profiles give the header and two entries.
    Bytes b(profilelist::kHeaderSize + std::max<std::size_t>(count, 1) * profilelist::kEntrySize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(profilelist::kCurrentProfileId, s.currentProfile);
    r.set(profilelist::kProfileSize, profilelist::kEntrySize);
    r.set(profilelist::kEntryCount, count);
    for (std::size_t i = 0; i < count; ++i) {
        const ProfileSpec& p = s.profiles[i];
        // A record of its own over one entry, so the field constants count from the entry's start
        // and not from the start of the list.
        MutableRecord e(b.data() + profilelist::kHeaderSize + i * profilelist::kEntrySize,
                        profilelist::kEntrySize);
        e.set(profilelist::kProfileId, p.id);
        e.set(profilelist::kPersonalityMode, p.personality);
        e.set(profilelist::kMaxPhysicalDevices, p.maxPhysicalDevices);
        e.set(profilelist::kMaxVirtualDrives, p.maxVirtualDrives);
        e.set(profilelist::kMaxSataDevices, p.maxSataDevices);
        e.set(profilelist::kMaxPcieDevices, p.maxPcieDevices);
        e.set(profilelist::kIsDefault, p.isDefault ? 1 : 0);
        e.set(profilelist::kIsCompatibleWithCurTopology, 1);
    }
    return b;
}

Bytes pciOemInfo(const ControllerSettings& s)
{
    Bytes b(pcioeminfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(pcioeminfo::kOemId, s.oemId);
    r.set(pcioeminfo::kSubOemId, s.subOemId);
    return b;
}

Bytes biosData(const Controller& c)
{
    const ControllerSettings& s = c.settings;
    Bytes b(biosdata::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // The first virtual drive is the boot device. Without drives the field is 0, which reads the
    // same as a first drive with target ID 0.
    r.set(biosdata::kBootDeviceId, c.virtualDrives.empty() ? 0 : c.virtualDrives.front().targetId);
    r.set(biosdata::kBootMode, s.bootMode);
    r.set(biosdata::kVerboseMode, s.verboseMode);
    r.set(biosdata::kEkmStatus, s.ekmStatus);
    r.set(biosdata::kAutoSelectBootDevice, 1);
    return b;
}

// The 208-byte patrol-read record holds the schedule twice: at its own
// place and in its first 120 bytes, the extended view of the same read.
Bytes patrolRead(const ScheduleSpec& p)
{
    Bytes b(patrolreadprops::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(patrolreadprops::kMode, p.mode);
    r.set(patrolreadprops::kMaxConcurrentDrives, p.maxConcurrent);
    r.set(patrolreadprops::kIncludeSsd, p.includeSsd ? 1 : 0);
    r.set(patrolreadprops::kStartTime, p.startTime);
    r.set(patrolreadprops::kInterval, p.interval);
    r.set(patrolreadprops::kExtStartTime, p.startTime);
    r.set(patrolreadprops::kExtInterval, p.interval);
    return b;
}

// Start time and interval go in twice here as well, in the plain and the extended fields, and both
// pairs must change together.
Bytes ccSchedule(const ScheduleSpec& p)
{
    Bytes b(ccscheduleprops::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(ccscheduleprops::kMode, p.mode);
    r.set(ccscheduleprops::kMaxConcurrentDrives, p.maxConcurrent);
    r.set(ccscheduleprops::kStartTime, p.startTime);
    r.set(ccscheduleprops::kInterval, p.interval);
    r.set(ccscheduleprops::kExtStartTime, p.startTime);
    r.set(ccscheduleprops::kExtInterval, p.interval);
    return b;
}

Bytes keyId(const ControllerSettings& s)
{
    Bytes b(keyid::kSize, 0);
    MutableRecord(b.data(), b.size()).setText(keyid::kText, s.keyId);
    return b;
}

} // namespace

void seedSettingsRecords(Controller& c)
{
    const ControllerSettings& s = c.settings;
    // All the records are built before the first is stored, including those whose key is already
    // taken. The auto-configuration key alone carries a suffix, so a lookup by its bare opcode
    // does not find it.
    const std::pair<std::string, Bytes> records[] = {
        {key(dcmd::kMfcGetDefaults), mfcDefaults(c)},
        {key(dcmd::kMfcGetMfg), mfcMfg(s)},
        {key(dcmd::kPersonalityGet), personality(s)},
        {key(dcmd::kCfgAutoConfig, ":0"), autoConfig(s)},
        {key(dcmd::kProfileGetList), profileList(s)},
        {key(dcmd::kCtrlGetPciOemInfo), pciOemInfo(s)},
        {key(dcmd::kCtrlGetBiosData), biosData(c)},
        {key(dcmd::kPatrolReadGetProperties), patrolRead(s.patrolRead)},
        {key(dcmd::kCcScheduleGetProperties), ccSchedule(s.consistencyCheck)},
        {key(dcmd::kSecurityGetKeyId), keyId(s)},
    };
    for (const auto& r : records) {
        // A record the hardware file gives as a blob stays as given.
        c.blobs.emplace(r.first, r.second);
    }
}

} // namespace drovexsim
