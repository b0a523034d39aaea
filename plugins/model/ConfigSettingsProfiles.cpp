/*
 * Builds three JSON objects of virtual-drive settings and appends them to the caller's array.
 * buildSettingsProfiles takes what it needs from the two controller records into a ProfileInputs,
 * and profileObject turns that into one object per profile, asking the mapper for names by code.
 * Stripe sizes and write policies have rule functions of their own, while the remaining properties
 * are decided in profileObject itself. settingChoice gives most properties the same shape.
 */
#include "plugins/model/ConfigSettingsProfiles.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cstdint>

namespace plugins {
namespace model {

namespace {

namespace ci = drovex::ctrlinfo;
namespace mfc = drovex::mfcdefaults;

// Write policies are named here directly; the other policy names come from the mapper by code.
const char* const WT = "WRITE-THRU";
const char* const WB = "WRITE-BACK";
const char* const FWB = "FORCED-WRITE-BACK";

const int YGV_STRIPE_CODE = 7;  // 64 KB
const int SSCD_STRIPE_CODE = 9; // 256 KB
// Listed one by one because the codes have gaps, so allCodes, which counts up from 0, could not
// produce them.
const std::uint8_t POWER_SAVING_CODES[] = {0, 1, 2, 4, 8, 255};

// Codes of the vocabulary used by the profiles.
const std::uint8_t NONE_CODE = 0;
const std::uint8_t FDE_CODE = 1;
const std::uint8_t TYPE2_CODE = 2;
const std::uint8_t NO_READ_AHEAD = 0;
const std::uint8_t READ_AHEAD = 4;
const std::uint8_t DIRECT_IO = 0;
const std::uint8_t CACHED_IO = 96;
const std::uint8_t DISK_CACHE_DISABLED = 2;
const std::uint8_t READ_WRITE = 0;
const std::uint8_t READ_ONLY = 2;

// What the profiles depend on, read once.
struct ProfileInputs {
    // buildSettingsProfiles fills these fields by position, so their order must match the
    // initializer there; two swapped bools would still compile. The mapper is held by reference
    // and must outlive this object.
    const VirtualDrivePropertyMapper& mapper;
    bool ygv;
    // True when the controller reports a memory size of 0.
    bool noCache;
    // Needs a lock key that is assigned and has not failed.
    bool lockKeyUsable;
    bool w1, w7, t;
    bool m12, m14;
    // True for a manufacturing read-ahead default of 1 or 2.
    bool mfcReadAhead;
    bool mfcCachedIo;
    int mfcStripeCode;
    int smallestStripeCode;
    int largestStripeCode;
};

using NameOf = VirtualDrivePropertyMapper::FindName;

// The profiles name codes of the vocabulary only: a code it lacked would be
// named "" (VirtualDrivePropertyMapper::nameOr).
std::string nameOf(const ProfileInputs& in, NameOf lookup, std::uint8_t code)
{
    return in.mapper.nameOr(lookup, code);
}

// The names of codes 0 .. count - 1.
std::vector<std::string> allCodes(const ProfileInputs& in, NameOf lookup, std::size_t count)
{
    // Fits only vocabularies numbered from 0 without gaps: a count of 3 names codes 0, 1 and 2.
    // The code is narrowed to a byte, so a count above 256 would start again at code 0.
    std::vector<std::string> names;
    for (std::size_t code = 0; code < count; ++code) {
        names.push_back(nameOf(in, lookup, static_cast<std::uint8_t>(code)));
    }
    return names;
}

json::Object stripeSizes(const ProfileInputs& in, int profile)
{
    json::Object object;
    json::Array allowed;
    // With ygv set, one fixed size is both the default and the whole choice, whatever the profile.
    // Otherwise the choice is the controller's own range, and only profile 1 takes its default
    // from the manufacturing record.
    if (in.ygv) {
        object["default"] = stripeSizeOf(YGV_STRIPE_CODE);
        allowed.Insert(stripeSizeOf(YGV_STRIPE_CODE));
    } else {
        object["default"] = stripeSizeOf(profile == 1 ? in.mfcStripeCode : SSCD_STRIPE_CODE);
        allowed = allowedStripeSizes(in.smallestStripeCode, in.largestStripeCode);
    }
    // The range is empty when the smallest code exceeds the largest; the member is then left out.
    if (!allowed.Empty()) {
        object["allowed"] = allowed;
    }
    return object;
}

// Without t only write-through is offered. With t both policies are, and the profile decides which
// is the default and listed first: profile 2 gives WT with {WT, WB}, profile 3 gives WB with {WB,
// WT}.
WritePolicyOffer sscdWritePolicy(int profile, bool t)
{
    if (profile == 2) {
        return t ? WritePolicyOffer{WT, {WT, WB}} : WritePolicyOffer{WT, {WT}};
    }
    return t ? WritePolicyOffer{WB, {WB, WT}} : WritePolicyOffer{WT, {WT}};
}

// The profile number affects only the setting id, the stripe size and the read, write and I/O
// cache policies; the other properties come out the same in all three objects.
json::Object profileObject(const ProfileInputs& in, int profile)
{
    using M = VirtualDrivePropertyMapper;
    json::Object p;
    p["settingId"] = json::Number(profile);
    p["stripeSize"] = stripeSizes(in, profile);
    p["initialization"] =
        settingChoice(nameOf(in, &M::findInitializationName, NONE_CODE),
                      allCodes(in, &M::findInitializationName, in.mapper.getInitializationCount()));

    // Code 0 must stay first, because front() is used as the default below. A usable lock key adds
    // a second choice and leaves the default alone.
    std::vector<std::string> encryption = {nameOf(in, &M::findEncryptionName, NONE_CODE)};
    if (in.lockKeyUsable) {
        encryption.push_back(nameOf(in, &M::findEncryptionName, FDE_CODE));
    }
    p["encryption"] = settingChoice(encryption.front(), encryption);
    p["protection"] = settingChoice(
        nameOf(in, &M::findProtectionName, NONE_CODE),
        {nameOf(in, &M::findProtectionName, NONE_CODE), nameOf(in, &M::findProtectionName, TYPE2_CODE)});

    const std::string noReadAhead = nameOf(in, &M::findReadPolicyName, NO_READ_AHEAD);
    const std::string readAhead = nameOf(in, &M::findReadPolicyName, READ_AHEAD);
    std::vector<std::string> readPolicies = {noReadAhead};
    // Profile 3 gets the second policy regardless of memory; profiles 1 and 2 get it only when the
    // controller reports some.
    if (profile == 3 || !in.noCache) {
        readPolicies.push_back(readAhead);
    }
    p["readPolicy"] = settingChoice(profile != 1 || in.mfcReadAhead ? readAhead : noReadAhead, readPolicies);

    // Profile 1 weighs the manufacturing defaults and controller flags together, while profiles 2
    // and 3 depend on t alone.
    const WritePolicyOffer write = profile == 1 ? profile1WritePolicy(in.w1, in.m12, in.m14, in.w7, in.ygv)
                                                : sscdWritePolicy(profile, in.t);
    p["writePolicy"] = settingChoice(write.defaultName, write.allowed);

    const std::string directIo = nameOf(in, &M::findIOCachePolicyName, DIRECT_IO);
    const std::string cachedIo = nameOf(in, &M::findIOCachePolicyName, CACHED_IO);
    std::vector<std::string> ioPolicies = {directIo};
    if (!in.ygv && !in.noCache) {
        ioPolicies.push_back(cachedIo);
    }
    p["ioCachePolicy"] = settingChoice(profile == 1 && in.mfcCachedIo ? cachedIo : directIo, ioPolicies);
    p["diskCachePolicy"] =
        settingChoice(nameOf(in, &M::findDiskCachePolicyName, DISK_CACHE_DISABLED),
                      allCodes(in, &M::findDiskCachePolicyName, in.mapper.getDiskCachePolicyCount()));
    p["accessPolicy"] = settingChoice(
        nameOf(in, &M::findAccessPolicyName, READ_WRITE),
        {nameOf(in, &M::findAccessPolicyName, READ_WRITE), nameOf(in, &M::findAccessPolicyName, READ_ONLY)});
    p["clusterAccess"] =
        settingChoice(nameOf(in, &M::findClusterAccessName, NONE_CODE),
                      allCodes(in, &M::findClusterAccessName, in.mapper.getClusterAccessCount()));
    p["emulation"] = settingChoice(nameOf(in, &M::findEmulationName, NONE_CODE),
                                   allCodes(in, &M::findEmulationName, in.mapper.getEmulationCount()));

    // Built by hand because the default here is an array of names, whereas settingChoice writes a
    // single string.
    json::Object powerSaving;
    json::Array defaults;
    defaults.Insert(json::String(nameOf(in, &M::findPowerSavingPolicyName, NONE_CODE)));
    powerSaving["default"] = defaults;
    json::Array allowed;
    for (std::uint8_t code : POWER_SAVING_CODES) {
        allowed.Insert(json::String(nameOf(in, &M::findPowerSavingPolicyName, code)));
    }
    powerSaving["allowed"] = allowed;
    p["powerSavingPolicy"] = powerSaving;
    return p;
}

} // namespace

json::Object settingChoice(const std::string& defaultName, const std::vector<std::string>& allowed)
{
    json::Object object;
    object["default"] = json::String(defaultName);
    // profile1WritePolicy relies on this for its one case that has a default but no list.
    if (!allowed.empty()) {
        json::Array names;
        for (const std::string& name : allowed) {
            names.Insert(json::String(name));
        }
        object["allowed"] = names;
    }
    return object;
}

json::Object stripeSizeOf(int code)
{
    std::uint16_t value = 0;
    std::string unit;
    // The code is narrowed to a byte, so it must lie within 0 to 255; 256 would be looked up as 0.
    VirtualDrivePropertyMapper::getStripeSizeFromCode(static_cast<std::uint8_t>(code), value, unit);
    json::Object size;
    size["value"] = json::Number(value);
    size["unit"] = json::String(unit);
    return size;
}

// Smallest, largest and largest shown: one profile's range.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Array allowedStripeSizes(int smallest, int largest, int largestShown)
{
    // With smallest 7 and largest 9 the result holds codes 7, 8 and 9, or only 7 and 8 if
    // largestShown is 8. A smallest code above either limit gives an empty array.
    json::Array allowed;
    // Counted in an int: a largest code of 255 still ends the loop.
    for (int code = smallest; code <= largest && code <= largestShown; ++code) {
        allowed.Insert(stripeSizeOf(code));
    }
    // The loop below serves the log alone, so it is skipped when debug lines are not written.
    if (utils::formatted_log_t::writes(utils::DEBUG)) {
        utils::formatted_log_t(utils::DEBUG, "allowedStripeSizes = %1%") % allowed.Size();
        for (std::size_t i = 0; i < allowed.Size(); ++i) {
            const json::Object& size = allowed[i];
            utils::formatted_log_t(utils::DEBUG, "allowedStripeSizes[ %1% ] = %2% ") % i %
                size["value"].CastTo<json::Number>().Value();
        }
    }
    return allowed;
}

// The tests run in order, and each later one relies on the earlier ones having returned. Without
// w1 there is no real choice: the default is also the only allowed name.
WritePolicyOffer profile1WritePolicy(bool w1, bool m12, bool m14, bool w7, bool ygv)
{
    if (!w1) {
        if (m12 && m14) {
            return {FWB, {FWB}};
        }
        if (m12 && w7) {
            return {WB, {WB}};
        }
        return {WT, {WT}};
    }
    // Forced write-back is the default with or without w7; w7 only decides whether plain
    // write-back is listed too.
    if (m12 && m14) {
        return w7 ? WritePolicyOffer{FWB, {WT, WB, FWB}} : WritePolicyOffer{FWB, {WT, FWB}};
    }
    if (!m12 && m14) {
        // What may be chosen here is not settled: the default alone.
        return {WB, {}};
    }
    if (m12 && !w7) {
        return {WT, {WT}};
    }
    // Here w1 is set, m14 is clear, and m12 can be set only together with w7. A WB default is
    // therefore also in the allowed list, since w7 adds it. For example, m12 and w7 without ygv
    // give WB with {WT, WB, FWB}; with ygv they give WT with {WT, WB}. With m12, w7 and ygv all
    // clear the result is WT with {WT, FWB}.
    WritePolicyOffer offer;
    offer.defaultName = m12 && !ygv ? WB : WT;
    offer.allowed.push_back(WT);
    if (w7) {
        offer.allowed.push_back(WB);
    }
    if (!ygv) {
        offer.allowed.push_back(FWB);
    }
    return offer;
}

void buildSettingsProfiles(const drovex::ConstRecord& ctrlInfo, const drovex::ConstRecord& mfcDefaults,
                           const VirtualDrivePropertyMapper& mapper, bool ygv, json::Array& settings)
{
    LOG_FUNCTION_ENTRY();
    const std::uint64_t readAheadDefault = mfcDefaults.get(mfc::kReadAhead);
    // The values follow the field order of ProfileInputs: w1, w7 and t come from the controller
    // information, m12 and m14 from the manufacturing defaults.
    const ProfileInputs in{mapper,
                           ygv,
                           ctrlInfo.get(ci::kMemorySize) == 0,
                           ctrlInfo.flag(ci::kAdapterStatusLockKeyAssigned) &&
                               !ctrlInfo.flag(ci::kAdapterStatusLockKeyFailed),
                           ctrlInfo.flag(ci::kLdOperationsWritePolicy),
                           ctrlInfo.flag(ci::kAdapterOperationsEnergyPack),
                           ctrlInfo.flag(ci::kLdOperationsSupportSSCWriteBack),
                           mfcDefaults.get(mfc::kWriteBack) != 0,
                           mfcDefaults.get(mfc::kForcedWriteBack) != 0,
                           readAheadDefault == 1 || readAheadDefault == 2,
                           mfcDefaults.get(mfc::kCachedIo) != 0,
                           static_cast<int>(mfcDefaults.get(mfc::kStripeSize)),
                           static_cast<int>(ctrlInfo.get(ci::kStripeSizeOperationsMin)),
                           static_cast<int>(ctrlInfo.get(ci::kStripeSizeOperationsMax))};
    for (int profile = 1; profile <= 3; ++profile) {
        settings.Insert(profileObject(in, profile));
    }
}

} // namespace model
} // namespace plugins
