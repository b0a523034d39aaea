/*
 * Builds the JSON object of configuration settings, in which each setting but the id has a default
 * and, as a rule, a list of allowed choices. configurationSettings works out the conditions that
 * several settings share, then fills the settings one by one. Those made of codes go through
 * codeSetting, which turns codes into names with the vocabulary; stripe size, write policy and
 * power saving have rules of their own. Codes that the vocabulary does not hold drop out of the
 * allowed lists without an error.
 */
#include "plugins/drivegroup/DriveGroupSettings.h"

#include "plugins/model/ConfigSettingsProfiles.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "utils/Logger.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace plugins {
namespace drivegroup {

namespace {

namespace ci = drovex::ctrlinfo;
namespace mfc = drovex::mfcdefaults;
using Mapper = model::VirtualDrivePropertyMapper;
using NameOf = std::optional<std::string> (Mapper::*)(std::uint8_t) const;

// The default for any generation other than BK; the stripe size in the default record is not read
// then.
constexpr int NON_BK_STRIPE_CODE = 7; // 64 KB
constexpr std::uint8_t READ_AHEAD = 4;
constexpr std::uint8_t CACHED_IO = 96;
constexpr std::uint8_t DISK_CACHE_DISABLED = 2;
constexpr std::uint8_t READ_ONLY = 2;
constexpr std::uint8_t TYPE2 = 2;

// The name of a code; false when the vocabulary does not hold it.
bool nameOf(const Mapper& vocabulary, NameOf lookup, int code, std::string& name)
{
    // The cast keeps only the low 8 bits, so a code of 256 would look up 0; callers must stay
    // within 0 to 255. On a miss name is left as it was, which codeSetting relies on for its
    // fallback.
    const std::optional<std::string> found = (vocabulary.*lookup)(static_cast<std::uint8_t>(code));
    if (found) {
        name = *found;
    }
    return found.has_value();
}

// Keeps the order of the codes and skips the unknown ones, so the result can be shorter than the
// input.
std::vector<std::string> namesOf(const Mapper& vocabulary, NameOf lookup, const std::vector<int>& codes)
{
    std::vector<std::string> names;
    for (int code : codes) {
        std::string name;
        if (nameOf(vocabulary, lookup, code, name)) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<int> codeRange(int first, std::size_t count)
{
    std::vector<int> codes;
    // count is the end of the range, not its length: first 2 with count 5 gives 2, 3, 4, and first
    // 2 with count 2 gives nothing.
    for (int code = first; code < static_cast<int>(count); ++code) {
        codes.push_back(code);
    }
    return codes;
}

// A setting of codes: the default's name (code 0's when the vocabulary does
// not hold the default) and the names of the allowed codes it holds.
json::Object codeSetting(const Mapper& vocabulary, NameOf lookup, int defaultCode,
                         const std::vector<int>& allowed, const char* completed)
{
    std::string name;
    if (!nameOf(vocabulary, lookup, defaultCode, name)) {
        // When code 0 is unknown too, name stays empty and the default becomes an empty string.
        nameOf(vocabulary, lookup, 0, name);
    }
    json::Object object = model::settingChoice(name, namesOf(vocabulary, lookup, allowed));
    // The text is itself the log format, so it should not contain a percent sign.
    utils::formatted_log_t(utils::DEBUG, completed);
    return object;
}

json::Object stripeSizes(const SettingsInputs& in, bool bk, bool softwareRaid)
{
    const int defaultCode = bk ? static_cast<int>(in.mfcDefaults.get(mfc::kStripeSize)) : NON_BK_STRIPE_CODE;
    json::Object object;
    object["default"] = model::stripeSizeOf(defaultCode);
    json::Array allowed;
    // Software RAID offers the default size alone; otherwise the choices come from the
    // controller's minimum and maximum codes, bounded by LARGEST_STRIPE_CODE.
    if (softwareRaid) {
        allowed.Insert(model::stripeSizeOf(defaultCode));
    } else {
        allowed = model::allowedStripeSizes(static_cast<int>(in.ctrlInfo.get(ci::kStripeSizeOperationsMin)),
                                            static_cast<int>(in.ctrlInfo.get(ci::kStripeSizeOperationsMax)),
                                            LARGEST_STRIPE_CODE);
    }
    // With nothing to offer, the member is left out instead of being written as an empty array.
    if (!allowed.Empty()) {
        object["allowed"] = allowed;
    }
    utils::formatted_log_t(utils::DEBUG, "completed populating stripe size");
    return object;
}

// The write policy: the rules of the Brimlok controllers' first settings
// profile; with forced write back and no write back by default it offers
// what it offers without forced write back.
json::Object writePolicy(const SettingsInputs& in, bool softwareRaid)
{
    // m14 counts only together with m12: with m12 false and m14 true the call gets false for both,
    // the same as when neither is set.
    const bool m12 = in.mfcDefaults.get(mfc::kWriteBack) != 0;
    const bool m14 = in.mfcDefaults.get(mfc::kForcedWriteBack) != 0;
    const model::WritePolicyOffer offer =
        model::profile1WritePolicy(in.ctrlInfo.flag(ci::kLdOperationsWritePolicy), m12, m12 && m14,
                                   in.ctrlInfo.flag(ci::kAdapterOperationsEnergyPack), softwareRaid);
    // The offer comes as names, while codeSetting wants codes, so the names are converted here and
    // back again there. A name without a code is dropped from the choices, and a default without
    // one becomes code 0.
    std::vector<int> allowed;
    for (const std::string& name : offer.allowed) {
        const std::optional<std::uint8_t> code = in.vocabulary.findWritePolicyCode(name);
        if (code) {
            allowed.push_back(*code);
        }
    }
    const std::uint8_t defaultCode = in.vocabulary.findWritePolicyCode(offer.defaultName).value_or(0);
    return codeSetting(in.vocabulary, &Mapper::findWritePolicyName, defaultCode, allowed,
                       "completed populating allowedWritePolicy");
}

json::Object powerSavingPolicy(const Mapper& vocabulary)
{
    std::string name;
    nameOf(vocabulary, &Mapper::findPowerSavingPolicyName, 0, name);
    json::Array names;
    names.Insert(json::String(name));
    json::Object object;
    // Both members are arrays holding the one name of code 0, so the default is an array here too,
    // not a single value as in stripeSizes.
    object["default"] = names;
    object["allowed"] = names;
    return object;
}

} // namespace

json::Object configurationSettings(const SettingsInputs& in)
{
    LOG_FUNCTION_ENTRY();
    const Mapper& v = in.vocabulary;
    // An exact, case-sensitive comparison; any other text takes the non-BK branches below.
    const bool bk = in.generation == "BK";
    const bool softwareRaid = ci::isSoftwareRaidProductName(in.ctrlInfo.text(ci::kProductName));
    const std::uint64_t readAhead = in.mfcDefaults.get(mfc::kReadAhead);
    const bool cachedIo = in.mfcDefaults.get(mfc::kCachedIo) != 0;
    // Serves as both the default and the start of the allowed range. Outside BK codes 0 and 1 are
    // therefore not offered: with a count of 3, only code 2 is left.
    const int firstDiskCache = bk ? 0 : DISK_CACHE_DISABLED;

    json::Object s;
    s["settingId"] = json::Number(1);
    s["stripeSize"] = stripeSizes(in, bk, softwareRaid);
    s["initialization"] =
        codeSetting(v, &Mapper::findInitializationName, 0, codeRange(0, v.getInitializationCount()),
                    "completed populating Initialization");
    s["encryption"] = codeSetting(v, &Mapper::findEncryptionName, 0, codeRange(0, v.getEncryptionCount()),
                                  "completed populating encryptionStr");
    // A fixed pair instead of a range, so code 1 is not offered even when the vocabulary has a
    // name for it.
    s["protection"] =
        codeSetting(v, &Mapper::findProtectionName, 0, {0, TYPE2}, "completed populating allowedProtection");
    // On BK a read-ahead value of 1 or 2 in the default record becomes code 4; any other value, or
    // another generation, gives code 0. Without a cache only code 0 is allowed.
    s["readPolicy"] =
        codeSetting(v, &Mapper::findReadPolicyName, bk && (readAhead == 1 || readAhead == 2) ? READ_AHEAD : 0,
                    in.noCache ? std::vector<int>{0} : std::vector<int>{0, READ_AHEAD},
                    "completed populating allowedReadPolicy");
    s["writePolicy"] = writePolicy(in, softwareRaid);
    // Code 96 is among the choices only when three conditions hold together: generation BK, no
    // software RAID, and a cache present.
    s["ioCachePolicy"] =
        codeSetting(v, &Mapper::findIOCachePolicyName, cachedIo ? CACHED_IO : 0,
                    bk && !softwareRaid && !in.noCache ? std::vector<int>{0, CACHED_IO} : std::vector<int>{0},
                    "completed populating allowedIOPolicy");
    s["diskCachePolicy"] = codeSetting(v, &Mapper::findDiskCachePolicyName, firstDiskCache,
                                       codeRange(firstDiskCache, v.getDiskCachePolicyCount()),
                                       "completed populating allowedDiskCachePolicy");
    s["accessPolicy"] = codeSetting(v, &Mapper::findAccessPolicyName, 0, {0, READ_ONLY},
                                    "completed populating allowedAccessPolicy");
    // For other generations these three members are absent from the object, not null or empty.
    if (bk) {
        s["clusterAccess"] =
            codeSetting(v, &Mapper::findClusterAccessName, 0, codeRange(0, v.getClusterAccessCount()),
                        "completed populating allowedClusterAccess");
        s["emulation"] = codeSetting(v, &Mapper::findEmulationName, 0, codeRange(0, v.getEmulationCount()),
                                     "completed populating allowedEmulation");
        s["powerSavingPolicy"] = powerSavingPolicy(v);
    }
    return s;
}

} // namespace drivegroup
} // namespace plugins
