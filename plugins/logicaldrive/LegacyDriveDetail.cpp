/*
 * Translates one logical-drive information record into the older resource's JSON document.
 * fillLegacyDriveDetail writes the identity and size members itself and takes the three nested
 * objects from helpers that read nothing but the record, apart from the access flag given to the
 * allowed operations. No controller call is made here, so the caller must have read the record and
 * found the block size beforehand.
 */
#include "plugins/logicaldrive/LegacyDriveDetail.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/LogicalDrivePlugin.h"
#include "plugins/model/LegacyDriveReads.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <utility>

namespace plugins {
namespace vdrive {

namespace {

namespace cfg = drovex::configdata;

// The allowed-operations members with their bits, in the document's order.
const std::pair<const char*, unsigned> ALLOWED_OPS[] = {
    {"deleteLd", 5},
    {"disablePI", 26},
    {"enableHAShare", 27},
    {"forceDeleteLd", 23},
    {"breakMirror", 15},
    {"disassociatedSSC", 25},
    {"startCC", 2},
    {"startFGI", 0},
    {"startRecon", 4},
    {"stopCC", 3},
    {"stopFGI", 1},
    {"fullFGDisallow", 24},
    {"suspendRecon", 19},
    {"stopSecureEraseNonSED", 22},
    {"startSecureEraseNonSED", 21},
    {"joinMirror", 16},
    {"SSCCacheable", model::LEGACY_SSC_CACHEABLE_BIT},
};

// Converts the field's whole value, whatever its width; the cache policies that pass through here
// are not cut to 8 bits.
json::Number byteOf(const drovex::ConstRecord& r, drovex::Field f)
{
    return json::Number(static_cast<double>(r.get(f)));
}

json::Number bitOf(const drovex::ConstRecord& r, drovex::BitField f)
{
    return json::Number(r.flag(f) ? 1 : 0);
}

} // namespace

// The members are the same for each session; without full access they all read 0, so a client
// finds the same document shape either way.
json::Object legacyAllowedOps(const drovex::ConstRecord& ldInfo, bool fullAccess)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::LogicalDrivePlugin::getLogicalDriveAllowedOps");
    const std::uint64_t allowed = ldInfo.get(drovex::ldinfo::kAllowedOps);
    json::Object ops;
    for (const auto& op : ALLOWED_OPS) {
        // Shifts the operation's bit down to position 0 and masks the rest. With an allowed value
        // of 0x24, bits 2 and 5 are set, so "startCC" and "deleteLd" read 1 while "startRecon",
        // bit 4, reads 0.
        ops[op.first] = json::Number(fullAccess ? static_cast<double>(allowed >> op.second & 1U) : 0);
    }
    return ops;
}

// The field positions are those of the configuration's logical-drive entry but are applied to the
// information record, so that record must hold these fields at the same positions. The values are
// passed on as raw codes, without names.
json::Object legacyParams(const drovex::ConstRecord& r)
{
    json::Object params;
    params["initState"] = byteOf(r, cfg::kLdInitState);
    params["accessPolicyStatus"] = byteOf(r, cfg::kLdAccessPolicyStatus);
    params["isCachePinned"] = byteOf(r, cfg::kLdIsCachePinned);
    params["rillwayWBEnabled"] = bitOf(r, cfg::kLdRillwayWbEnabled);
    params["numSpanDrives"] = byteOf(r, cfg::kLdNumDrives);
    params["encryptionType"] = byteOf(r, cfg::kLdEncryption);
    params["spanDepth"] = byteOf(r, cfg::kLdSpanDepth);
    params["state"] = byteOf(r, cfg::kLdState);
    params["stripeSize"] = byteOf(r, cfg::kLdStripeSize);
    params["pRL"] = byteOf(r, cfg::kLdPrimaryRaidLevel);
    params["badBlocksExist"] = byteOf(r, cfg::kLdBadBlocksExist);
    params["powerSavingOptions"] = byteOf(r, cfg::kLdPowerSavingOptions);
    params["piType"] = byteOf(r, cfg::kLdDataProtection);
    params["isSSCD"] = byteOf(r, cfg::kLdIsSscd);
    return params;
}

// Like legacyParams, this applies the configuration's field positions to the information record;
// only "peerHasNoAccess" uses a position of the information record's own.
json::Object legacyProperties(const drovex::ConstRecord& r)
{
    // The write, read and I/O policies below are all cut out of this one value, so they describe
    // the policy in force and not the default, which is reported separately.
    const auto current = static_cast<std::uint16_t>(r.get(cfg::kLdCurrentCachePolicy));
    json::Object properties;
    properties["accessPolicy"] = byteOf(r, cfg::kLdAccessPolicy);
    properties["currentPSPolicy"] = byteOf(r, cfg::kLdPowerSavingCurrent);
    properties["currentCachePolicy"] = byteOf(r, cfg::kLdCurrentCachePolicy);
    properties["writePolicy"] = json::Number(LogicalDrivePlugin::getWritePolicy(current));
    properties["readPolicy"] = json::Number(LogicalDrivePlugin::getReadPolicy(current));
    properties["ioCachePolicy"] = json::Number(LogicalDrivePlugin::getIOPolicy(current));
    properties["defaultCachePolicy"] = byteOf(r, cfg::kLdDefaultCachePolicy);
    properties["defaultPSPolicy"] = byteOf(r, cfg::kLdPowerSavingSetting);
    properties["diskCachePolicy"] = byteOf(r, cfg::kLdDiskCachePolicy);
    properties["name"] = json::String(r.text(cfg::kLdName));
    properties["noBGI"] = byteOf(r, cfg::kLdNoBgi);
    properties["autoSnapshot"] = bitOf(r, cfg::kLdAutoSnapshot);
    properties["tandrilExclusiveVD"] = bitOf(r, cfg::kLdTandrilExclusive);
    // This flag is a JSON boolean, unlike the 0 or 1 that bitOf gives for its neighbours. Clients
    // see the difference in type.
    properties["peerHasNoAccess"] = json::Boolean(r.flag(drovex::ldinfo::kPeerHasNoAccess));
    // A status of 0 means the configured policy also counts as the current one. With a configured
    // policy of 0 and a current field of 2, status 0 reports 0 and another status reports 2.
    properties["currentAccessPolicy"] = r.get(cfg::kLdAccessPolicyStatus) == 0
                                            ? byteOf(r, cfg::kLdAccessPolicy)
                                            : byteOf(r, cfg::kLdCurrentAccessPolicy);
    return properties;
}

// Assigns members into the response it is given, so members set there earlier under other names
// stay.
void fillLegacyDriveDetail(json::Object& response, const LegacyDriveRecords& drive)
{
    const drovex::ConstRecord& r = drive.ldInfo;
    const std::uint64_t blocks = r.get(drovex::ldinfo::kSizeBlocks);
    response["targetId"] = json::Number(drive.targetId);
    response["userDataBlockSize"] = json::Number(drive.userDataBlockSize);
    // Written as a 64-bit integer because a double holds whole numbers exactly only up to 2^53.
    response["sizeInBlocks"] = json::UInt64(blocks);
    response["tandrilVDExclusiveToPeer"] =
        json::UInt64(r.flag(drovex::ldinfo::kTandrilExclusiveToPeer) ? 1 : 0);
    double value = 0;
    std::string unit;
    // The block size decides the result: 2097152 blocks are 1 GiB with 512-byte blocks but 8 GiB
    // with 4096-byte blocks.
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(blocks, value, unit,
                                                                     drive.userDataBlockSize);
    json::Object storage;
    storage["size"] = json::Number(value);
    storage["unit"] = json::String(unit);
    response["storage"] = storage;
    // The order in which the helpers run is free, as none depends on another; the assignments
    // below set the order of the members.
    json::Object allowedOps = legacyAllowedOps(r, drive.fullAccess);
    json::Object params = legacyParams(r);
    json::Object properties = legacyProperties(r);
    // Repeats the count of "sizeInBlocks" in blocks, whereas the "size" inside "storage" is scaled
    // to its unit.
    response["size"] = json::UInt64(blocks);
    response["params"] = params;
    response["allowedOps"] = allowedOps;
    response["properties"] = properties;
}

} // namespace vdrive
} // namespace plugins
