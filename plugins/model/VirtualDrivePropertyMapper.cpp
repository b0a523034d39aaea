/*
 * Translates between property names and 8-bit codes for one controller type, and handles stripe
 * codes and used target ids. The constructor fills one two-way map per property. The lookups
 * generated by VD_PROPERTY pass their map and default code to four shared helpers: nameOf and
 * codeOf throw on a miss, foundName and foundCode return std::nullopt. The stripe and target-id
 * functions are static and use none of the maps.
 */
#include "plugins/model/VirtualDrivePropertyMapper.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"

#include <initializer_list>
#include <optional>
#include <utility>

namespace plugins {

namespace model {

namespace {

using Pairs = std::initializer_list<std::pair<std::uint8_t, const char*>>;

const char* const GX_TYPE = "GX";
const char* const KB_UNIT = "KB";
// The largest stripe code whose size in KB fits the 16-bit count (32 MB).
const std::uint8_t LARGEST_STRIPE_CODE = 16;

// An insert whose code or name is already there is dropped: the first pair stays.
void fill(VirtualDrivePropertyMapper::PropertyMap& map, Pairs pairs)
{
    // A pair goes in whole or not at all. With {4, "READ-AHEAD"} present, {12, "READ-AHEAD"} is
    // dropped for its name, so code 12 is missing too: the read-policy count is 2, and
    // getReadPolicyName(12) throws.
    for (const auto& pair : pairs) {
        map.insert(VirtualDrivePropertyMapper::PropertyMap::value_type(pair.first, pair.second));
    }
}

} // namespace

// The defaults are the same for both vocabularies, and each is a code that its map holds in either
// one. Keep that when changing a map, or an empty name would yield a code that has no name.
VirtualDrivePropertyMapper::VirtualDrivePropertyMapper(const std::string& controllerType)
    : m_defaultInitialization(0), m_defaultProtection(0), m_defaultEncryption(0), m_defaultReadPolicy(0),
      m_defaultWritePolicy(0), m_defaultIOCachePolicy(0), m_defaultDiskCachePolicy(2),
      m_defaultAccessPolicy(0)
{
    if (controllerType == GX_TYPE) {
        fill(m_initialization, {{0, "NONE"}});
        fill(m_protection, {{0, "NONE"}, {2, "TYPE2"}});
        fill(m_encryption, {{0, "NONE"}});
        fill(m_readPolicy, {{0, "NO-READ-AHEAD"}});
        fill(m_writePolicy, {{0, "WRITE-THRU"}});
        fill(m_ioCachePolicy, {{0, "DIRECT-IO"}});
        fill(m_diskCachePolicy, {{2, "DISABLED"}});
        fill(m_accessPolicy, {{0, "READ-WRITE"}});
        // Cluster access, emulation and power saving stay empty for this type: their counts are 0
        // and no lookup in them finds anything.
        return;
    }
    fill(m_initialization, {{0, "NONE"}, {1, "FAST"}, {2, "FULL"}});
    fill(m_protection, {{0, "NONE"}, {2, "TYPE2"}});
    fill(m_encryption, {{0, "NONE"}, {1, "FDE"}});
    // The firmware's second read-ahead code (12) gets no name: "READ-AHEAD" stays 4.
    fill(m_readPolicy, {{0, "NO-READ-AHEAD"}, {4, "READ-AHEAD"}, {12, "READ-AHEAD"}});
    fill(m_writePolicy, {{0, "WRITE-THRU"}, {1, "WRITE-BACK"}, {17, "FORCED-WRITE-BACK"}});
    fill(m_ioCachePolicy, {{0, "DIRECT-IO"}, {96, "CACHED-IO"}});
    // Code 0 is not the default here: an empty name gives 2, "DISABLED", and "UNCHANGED" has to be
    // asked for by name.
    fill(m_diskCachePolicy, {{0, "UNCHANGED"}, {1, "ENABLED"}, {2, "DISABLED"}});
    fill(m_accessPolicy, {{0, "READ-WRITE"}, {2, "READ-ONLY"}, {3, "BLOCKED"}, {15, "HIDDEN"}});
    fill(m_clusterAccess, {{1, "EXCLUSIVE"}, {0, "SHARED"}});
    fill(m_emulation, {{0, "DEFAULT"}, {1, "DISABLED"}, {2, "ENABLED"}, {3, "FORCED-512e"}});
    fill(m_powerSavingPolicy,
         {{0, "DEFAULT"}, {1, "AUTO"}, {2, "MAX"}, {4, "NO-CACHE"}, {8, "T10"}, {255, "NONE"}});
}

void VirtualDrivePropertyMapper::nameOf(const PropertyMap& map, std::uint8_t code, std::string& name)
{
    // On an unknown code at() throws before the assignment, so the caller's string keeps its old
    // value.
    name = map.left.at(code);
}

void VirtualDrivePropertyMapper::codeOf(const PropertyMap& map, std::optional<std::uint8_t> defaultCode,
                                        std::uint8_t& code, const std::string& name)
{
    // The default is returned without looking at the map. A map without a default sends the empty
    // name on to at(), which throws because no map holds it.
    if (name.empty() && defaultCode) {
        code = *defaultCode;
        return;
    }
    // The match is exact and case-sensitive: "write-back" does not find "WRITE-BACK".
    code = map.right.at(name);
}

std::optional<std::string> VirtualDrivePropertyMapper::foundName(const PropertyMap& map, std::uint8_t code)
{
    const auto found = map.left.find(code);
    // The explicit optional is needed because std::nullopt and a plain string have no common type
    // for the conditional.
    return found == map.left.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::optional<std::uint8_t> VirtualDrivePropertyMapper::foundCode(const PropertyMap& map,
                                                                  std::optional<std::uint8_t> defaultCode,
                                                                  const std::string& name)
{
    // The same rule as in codeOf, so the find and get lookups agree on the empty name.
    if (name.empty() && defaultCode) {
        return defaultCode;
    }
    const auto found = map.right.find(name);
    return found == map.right.end() ? std::nullopt : std::optional<std::uint8_t>(found->second);
}

// The five lookups of one map; `defaultCode` answers the empty name (std::nullopt: none).
// clang-format off
#define VD_PROPERTY(Property, member, defaultCode)                                                           \
    void VirtualDrivePropertyMapper::get##Property##Name(std::uint8_t code, std::string& name) const        \
    {                                                                                                        \
        nameOf(member, code, name);                                                                          \
    }                                                                                                        \
    void VirtualDrivePropertyMapper::get##Property##Code(std::uint8_t& code, const std::string& name) const \
    {                                                                                                        \
        codeOf(member, defaultCode, code, name);                                                             \
    }                                                                                                        \
    std::size_t VirtualDrivePropertyMapper::get##Property##Count() const { return (member).size(); }         \
    std::optional<std::string> VirtualDrivePropertyMapper::find##Property##Name(std::uint8_t code) const     \
    {                                                                                                        \
        return foundName(member, code);                                                                      \
    }                                                                                                        \
    std::optional<std::uint8_t> VirtualDrivePropertyMapper::find##Property##Code(const std::string& name)   \
        const                                                                                                \
    {                                                                                                        \
        return foundCode(member, defaultCode, name);                                                         \
    }

// Each line defines five members, their names pasted from the first argument: WritePolicy yields
// getWritePolicyName, getWritePolicyCode, getWritePolicyCount, findWritePolicyName and
// findWritePolicyCode. A new property needs matching declarations in the header. Power saving is
// written out by hand below because it has no lookup from name to code.
VD_PROPERTY(Initialization, m_initialization, m_defaultInitialization)
VD_PROPERTY(Protection, m_protection, m_defaultProtection)
VD_PROPERTY(Encryption, m_encryption, m_defaultEncryption)
VD_PROPERTY(ReadPolicy, m_readPolicy, m_defaultReadPolicy)
VD_PROPERTY(WritePolicy, m_writePolicy, m_defaultWritePolicy)
VD_PROPERTY(IOCachePolicy, m_ioCachePolicy, m_defaultIOCachePolicy)
VD_PROPERTY(DiskCachePolicy, m_diskCachePolicy, m_defaultDiskCachePolicy)
VD_PROPERTY(AccessPolicy, m_accessPolicy, m_defaultAccessPolicy)
VD_PROPERTY(ClusterAccess, m_clusterAccess, std::nullopt)
VD_PROPERTY(Emulation, m_emulation, std::nullopt)
// clang-format on

#undef VD_PROPERTY

std::string VirtualDrivePropertyMapper::nameOr(FindName find, std::uint8_t code) const
{
    // A miss becomes the empty string, so findReadPolicyName with code 12 gives "".
    return (this->*find)(code).value_or(std::string());
}

void VirtualDrivePropertyMapper::getPowerSavingPolicyName(std::uint8_t code, std::string& name) const
{
    nameOf(m_powerSavingPolicy, code, name);
}

std::optional<std::string> VirtualDrivePropertyMapper::findPowerSavingPolicyName(std::uint8_t code) const
{
    return foundName(m_powerSavingPolicy, code);
}

std::size_t VirtualDrivePropertyMapper::getPowerSavingPolicyCount() const
{
    return m_powerSavingPolicy.size();
}

VirtualDrivePropertyMapper::PropertyMap VirtualDrivePropertyMapper::getPowerSavingPolicyMap() const
{
    // Returned by value, so a caller may change its copy without touching the mapper.
    return m_powerSavingPolicy;
}

void VirtualDrivePropertyMapper::getStripeSizeFromCode(std::uint8_t code, std::uint16_t& value,
                                                       std::string& unit)
{
    LOG_FUNCTION_ENTRY();
    std::uint16_t kilobytes = 0;
    if (code <= LARGEST_STRIPE_CODE) {
        // Shifted in 32 bits because code 16 passes through 65536 before it is halved to 32768,
        // which fits 16 bits. Code 1 gives 1 KB, and code 0 gives 0.
        kilobytes = static_cast<std::uint16_t>((std::uint32_t{1} << code) >> 1);
    } else {
        utils::formatted_log_t(utils::ERROR, "stripe size code %1% stands for no size") %
            static_cast<unsigned>(code);
    }
    // Also reached with 0 KB after an unknown code, so the failure shows only in the log and in
    // the zero size.
    utils::Conversion::convertStripeSize(kilobytes, value, unit);
}

std::uint8_t VirtualDrivePropertyMapper::getStripeSizeCode(std::uint16_t value, std::string& unit,
                                                           std::uint16_t /*unused*/)
{
    LOG_FUNCTION_ENTRY();
    std::uint32_t kilobytes = 0;
    // The caller's unit text is rewritten here, and the test below relies on it reading "KB"
    // afterwards. That test also refuses sizes such as 96 KB, since 96 & 95 is 64 and not 0.
    utils::Conversion::convertSizeToKB(value, kilobytes, unit);
    // Only a KB count of a power of two that the 16-bit stripe count holds has a code.
    if (unit != KB_UNIT || kilobytes == 0 || kilobytes > 0xFFFFu || (kilobytes & (kilobytes - 1)) != 0) {
        return 0;
    }
    // One more than the number of halvings down to 1: 64 KB takes six and gives 7, 1 KB takes none
    // and gives 1. The largest size let through, 32768 KB, gives 16, matching LARGEST_STRIPE_CODE.
    std::uint8_t code = 1;
    while (kilobytes > 1) {
        kilobytes >>= 1;
        ++code;
    }
    return code;
}

// Only the entries of ids found in the records are written; the others keep their values, so the
// table must be set up beforehand and the marks of several calls add up.
void VirtualDrivePropertyMapper::markUsedLogicalDriveIds(const std::uint8_t* records,
                                                         std::size_t availableBytes, std::uint16_t count,
                                                         std::uint16_t* ids, std::size_t idCount)
{
    LOG_FUNCTION_ENTRY();
    if (records == nullptr || ids == nullptr) {
        return;
    }
    std::size_t usable = count;
    // The claimed count is not relied on beyond the bytes present. With 700 bytes there are two
    // whole records (700 / 256), so a count of 5 is logged and cut to 2.
    if (usable > availableBytes / LOGICAL_DRIVE_RECORD_SIZE) {
        utils::formatted_log_t(utils::ERROR, "%1% logical-drive records claimed, %2% present") % count %
            (availableBytes / LOGICAL_DRIVE_RECORD_SIZE);
        usable = availableBytes / LOGICAL_DRIVE_RECORD_SIZE;
    }
    for (std::size_t i = 0; i < usable; ++i) {
        const std::uint8_t targetId = records[i * LOGICAL_DRIVE_RECORD_SIZE];
        // Keeps the write inside the caller's table. A target id that occurs twice just sets the
        // same entry again.
        if (targetId < idCount) {
            ids[targetId] = USED_TARGET_ID;
        }
    }
}

} // namespace model
} // namespace plugins
