#pragma once

// The vocabulary of drive-group and virtual-drive properties for one
// controller type: two-way maps between the names the REST documents carry
// ("WRITE-BACK") and the 8-bit codes of the firmware, stripe-size codes, and
// the marking of logical-drive target ids that a configuration uses.
//
//     plugins::model::VirtualDrivePropertyMapper mapper("BK");
//     std::uint8_t code = 0;
//     mapper.getWritePolicyCode(code, "WRITE-BACK");      // 1
//     std::string name;
//     mapper.getReadPolicyName(4, name);                  // "READ-AHEAD"
//
// The type "GX" (exactly) selects the small GX vocabulary, every other type
// the full one. A lookup of a code or a name the map does not hold throws
// std::out_of_range ("bimap<>: invalid key"); the find* lookups answer
// std::nullopt instead, for a caller to whom an unknown name is a request's
// fault and no exception:
//
//     const std::optional<std::uint8_t> code = mapper.findReadPolicyCode(name);
//     if (!code) { ...refuse the request... }
//
// An empty name gives the map's default code where the map has one. One
// object serves one request and is not changed after construction.

#include "hubrex_export.h"

#include <boost/bimap.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plugins {

namespace model {

class HUBREX_EXPORT VirtualDrivePropertyMapper {
public:
    using PropertyMap = boost::bimap<std::uint8_t, std::string>;

    explicit VirtualDrivePropertyMapper(const std::string& controllerType);

    void getInitializationName(std::uint8_t code, std::string& name) const;
    void getInitializationCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getInitializationCount() const;

    void getProtectionName(std::uint8_t code, std::string& name) const;
    void getProtectionCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getProtectionCount() const;

    void getEncryptionName(std::uint8_t code, std::string& name) const;
    void getEncryptionCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getEncryptionCount() const;

    void getReadPolicyName(std::uint8_t code, std::string& name) const;
    void getReadPolicyCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getReadPolicyCount() const;

    void getWritePolicyName(std::uint8_t code, std::string& name) const;
    void getWritePolicyCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getWritePolicyCount() const;

    void getIOCachePolicyName(std::uint8_t code, std::string& name) const;
    void getIOCachePolicyCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getIOCachePolicyCount() const;

    void getDiskCachePolicyName(std::uint8_t code, std::string& name) const;
    void getDiskCachePolicyCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getDiskCachePolicyCount() const;

    void getAccessPolicyName(std::uint8_t code, std::string& name) const;
    void getAccessPolicyCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getAccessPolicyCount() const;

    // No default: the empty name throws.
    void getClusterAccessName(std::uint8_t code, std::string& name) const;
    void getClusterAccessCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getClusterAccessCount() const;

    // No default: the empty name throws.
    void getEmulationName(std::uint8_t code, std::string& name) const;
    void getEmulationCode(std::uint8_t& code, const std::string& name) const;
    std::size_t getEmulationCount() const;

    // The lookups above without a throw: std::nullopt for what the map does not hold.
    std::optional<std::string> findInitializationName(std::uint8_t code) const;
    std::optional<std::uint8_t> findInitializationCode(const std::string& name) const;
    std::optional<std::string> findProtectionName(std::uint8_t code) const;
    std::optional<std::uint8_t> findProtectionCode(const std::string& name) const;
    std::optional<std::string> findEncryptionName(std::uint8_t code) const;
    std::optional<std::uint8_t> findEncryptionCode(const std::string& name) const;
    std::optional<std::string> findReadPolicyName(std::uint8_t code) const;
    std::optional<std::uint8_t> findReadPolicyCode(const std::string& name) const;
    std::optional<std::string> findWritePolicyName(std::uint8_t code) const;
    std::optional<std::uint8_t> findWritePolicyCode(const std::string& name) const;
    std::optional<std::string> findIOCachePolicyName(std::uint8_t code) const;
    std::optional<std::uint8_t> findIOCachePolicyCode(const std::string& name) const;
    std::optional<std::string> findDiskCachePolicyName(std::uint8_t code) const;
    std::optional<std::uint8_t> findDiskCachePolicyCode(const std::string& name) const;
    std::optional<std::string> findAccessPolicyName(std::uint8_t code) const;
    std::optional<std::uint8_t> findAccessPolicyCode(const std::string& name) const;
    std::optional<std::string> findClusterAccessName(std::uint8_t code) const;
    std::optional<std::uint8_t> findClusterAccessCode(const std::string& name) const;
    std::optional<std::string> findEmulationName(std::uint8_t code) const;
    std::optional<std::uint8_t> findEmulationCode(const std::string& name) const;
    std::optional<std::string> findPowerSavingPolicyName(std::uint8_t code) const;

    // The name one of the find*Name lookups gives `code`; the empty name for a
    // code its map does not hold, so that a document listing the vocabulary
    // writes "" there and goes on:
    //
    //     mapper.nameOr(&VirtualDrivePropertyMapper::findReadPolicyName, 4);   // "READ-AHEAD"
    using FindName = std::optional<std::string> (VirtualDrivePropertyMapper::*)(std::uint8_t) const;
    std::string nameOr(FindName find, std::uint8_t code) const;

    // Names only ("NONE" is 255 here); the whole map for listing.
    void getPowerSavingPolicyName(std::uint8_t code, std::string& name) const;
    std::size_t getPowerSavingPolicyCount() const;
    PropertyMap getPowerSavingPolicyMap() const;

    // Code n is a stripe of (1 << n) >> 1 KB, written as KB below 1 MB and as
    // MB from there: 7 is 64 KB, 11 is 1 MB, 16 is 32 MB. Codes of 17 and
    // more stand for no size the 16-bit count holds: 0 KB.
    static void getStripeSizeFromCode(std::uint8_t code, std::uint16_t& value, std::string& unit);
    // The inverse: the size in KB (the unit text is normalised in place) must
    // be a power of two below 64 MB; anything else, units below KB and
    // unknown units included, gives 0. The third value is not used.
    static std::uint8_t getStripeSizeCode(std::uint16_t value, std::string& unit, std::uint16_t unused = 0);

    // Sets ids[targetId] to 0xFFFF for the target id (byte 0) of each of the
    // `count` 256-byte logical-drive records starting at `records`; the
    // count is cut to the whole records that `availableBytes` holds, and a
    // target id at or beyond `idCount` is skipped.
    static void markUsedLogicalDriveIds(const std::uint8_t* records, std::size_t availableBytes,
                                        std::uint16_t count, std::uint16_t* ids, std::size_t idCount);

    static constexpr std::size_t LOGICAL_DRIVE_RECORD_SIZE = 256;
    static constexpr std::uint16_t USED_TARGET_ID = 0xFFFF;

private:
    static void nameOf(const PropertyMap& map, std::uint8_t code, std::string& name);
    static void codeOf(const PropertyMap& map, std::optional<std::uint8_t> defaultCode, std::uint8_t& code,
                       const std::string& name);
    static std::optional<std::string> foundName(const PropertyMap& map, std::uint8_t code);
    static std::optional<std::uint8_t>
    foundCode(const PropertyMap& map, std::optional<std::uint8_t> defaultCode, const std::string& name);

    std::uint8_t m_defaultInitialization;
    std::uint8_t m_defaultProtection;
    std::uint8_t m_defaultEncryption;
    std::uint8_t m_defaultReadPolicy;
    std::uint8_t m_defaultWritePolicy;
    std::uint8_t m_defaultIOCachePolicy;
    std::uint8_t m_defaultDiskCachePolicy;
    std::uint8_t m_defaultAccessPolicy;

    PropertyMap m_initialization;
    PropertyMap m_protection;
    PropertyMap m_encryption;
    PropertyMap m_readPolicy;
    PropertyMap m_writePolicy;
    PropertyMap m_ioCachePolicy;
    PropertyMap m_diskCachePolicy;
    PropertyMap m_accessPolicy;
    PropertyMap m_clusterAccess;
    PropertyMap m_emulation;
    PropertyMap m_powerSavingPolicy;
};

} // namespace model
} // namespace plugins
