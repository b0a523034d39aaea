// The virtual-drive policy and state vocabularies: firmware codes and bit
// sets of the logical-drive configuration record as the texts the documents
// show. These texts belong to the virtual-drive documents only; the
// drive-group list has tables of its own that differ in places.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "utils/Logger.h"

namespace plugins {

namespace {

// Bits of the cache policy. The getters below reduce a policy to a code, and the Str methods name
// that code: 0x0D gives read code 12 ("READ-AHEAD"), write code 1 ("WRITE-BACK") and I/O code 0
// ("DIRECT-IO").
constexpr std::uint16_t WRITE_BACK = 0x01;
constexpr std::uint16_t READ_AHEAD = 0x04;
constexpr std::uint16_t ADAPTIVE_READ_AHEAD = 0x08;
constexpr std::uint16_t WRITE_BACK_WITHOUT_BBU = 0x10;
// Two bits that count only together; see getIOPolicy.
constexpr std::uint16_t CACHED_IO = 0x60;

} // namespace

// The adaptive bit decides first and brings the read-ahead bit along, so 0x08 alone gives 12, a
// code getReadPolicyStr knows.
std::uint16_t LogicalDrivePlugin::getReadPolicy(std::uint16_t cachePolicy)
{
    LOG_FUNCTION_ENTRY();
    if ((cachePolicy & ADAPTIVE_READ_AHEAD) != 0) {
        return ADAPTIVE_READ_AHEAD | READ_AHEAD;
    }
    return (cachePolicy & READ_AHEAD) != 0 ? READ_AHEAD : 0;
}

// Expects a code from getReadPolicy, not a raw policy: a raw 5 would read "NO-READ-AHEAD" although
// its read-ahead bit is set.
std::string LogicalDrivePlugin::getReadPolicyStr(std::uint16_t readCode)
{
    LOG_FUNCTION_ENTRY();
    return readCode == 4 || readCode == 12 ? "READ-AHEAD" : "NO-READ-AHEAD";
}

// Forced write back needs both bits: 0x11 gives 17, 0x01 gives 1, and 0x10 alone gives 0, which
// reads "WRITE-THRU".
std::uint16_t LogicalDrivePlugin::getWritePolicy(std::uint16_t cachePolicy)
{
    LOG_FUNCTION_ENTRY();
    const std::uint16_t forced = WRITE_BACK | WRITE_BACK_WITHOUT_BBU;
    if ((cachePolicy & forced) == forced) {
        return forced;
    }
    return (cachePolicy & WRITE_BACK) != 0 ? WRITE_BACK : 0;
}

std::string LogicalDrivePlugin::getWritePolicyStr(std::uint16_t writeCode)
{
    LOG_FUNCTION_ENTRY();
    switch (writeCode) {
    case 0:
        return "WRITE-THRU";
    case 1:
        return "WRITE-BACK";
    case 16:
    case 17:
        return "FORCED-WRITE-BACK";
    default:
        return "NONE";
    }
}

// One of the two bits is not enough: 0x20 or 0x40 alone gives 0, direct I/O.
std::uint16_t LogicalDrivePlugin::getIOPolicy(std::uint16_t cachePolicy)
{
    LOG_FUNCTION_ENTRY();
    return (cachePolicy & CACHED_IO) == CACHED_IO ? CACHED_IO : 0;
}

std::string LogicalDrivePlugin::getIOPolicyStr(std::uint16_t ioCode)
{
    LOG_FUNCTION_ENTRY();
    return ioCode == CACHED_IO ? "CACHED-IO" : "DIRECT-IO";
}

// 0 and codes without a case both read "READ-WRITE".
std::string LogicalDrivePlugin::getAccessPolicyStr(std::uint16_t accessPolicy)
{
    LOG_FUNCTION_ENTRY();
    switch (accessPolicy) {
    case 2:
        return "READ-ONLY";
    case 3:
        return "BLOCKED";
    case 14:
        return "TRANSPORT-READY";
    case 15:
        return "HIDDEN";
    default:
        return "READ-WRITE";
    }
}

// 0 and codes without a case both read "UNCHANGED".
std::string LogicalDrivePlugin::getDiskCachePolicyStr(std::uint16_t diskCachePolicy)
{
    LOG_FUNCTION_ENTRY();
    switch (diskCachePolicy) {
    case 1:
        return "ENABLED";
    case 2:
        return "DISABLED";
    default:
        return "UNCHANGED";
    }
}

// The code is matched whole, not bit by bit, so 3 reads "NONE" although 1 and 2 have names.
std::string LogicalDrivePlugin::getPowerSavingPolicy(std::uint16_t powerSavingPolicy)
{
    LOG_FUNCTION_ENTRY();
    switch (powerSavingPolicy) {
    case 0:
        return "DEFAULT";
    case 1:
        return "AUTO";
    case 2:
        return "MAX";
    case 4:
        return "NO-CACHE";
    case 8:
        return "T10";
    default:
        return "NONE";
    }
}

// A state without a case gives an empty text, not a default name as the policies do.
std::string LogicalDrivePlugin::getLDStateStr(std::uint16_t state)
{
    switch (state) {
    case 0:
        return "OFFLINE";
    case 1:
        return "PARTIALLY-DEGRADED";
    case 2:
        return "DEGRADED";
    case 3:
        return "OPTIMAL";
    default:
        return "";
    }
}

std::string LogicalDrivePlugin::getProtectionStr(std::uint16_t protectionType)
{
    switch (protectionType) {
    case 1:
        return "TYPE-1";
    case 2:
    case 8:
        return "TYPE2";
    case 3:
        return "TYPE-3";
    default:
        return "NONE";
    }
}

// Codes other than 0 and 1 give an empty text.
std::string LogicalDrivePlugin::getEmulationStr(std::uint16_t emulation)
{
    switch (emulation) {
    case 0:
        return "DEFAULT";
    case 1:
        return "DISABLED";
    default:
        return "";
    }
}

} // namespace plugins
