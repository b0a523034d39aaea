/*
 * Holds the fixed table of operation codes whose answers are cached, and answers two questions
 * about a code: which row it has, and whether a GX edition accepts it. The table is built once and
 * then only read. A controller's cache walks it to create its placeholders, using the preload flag
 * and the record size of each row, while findCachedOpcode searches it for a single code. The GX
 * question is answered from a short list of its own and does not consult the table.
 */
#include "repository/CachedOpcodes.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

namespace repository {

namespace {

namespace dcmd = drovex::dcmd;

// Narrows a record layout's size to the table's 32-bit field in one place, so that the rows need
// no cast of their own.
constexpr uint32_t size(std::size_t recordSize)
{
    return static_cast<uint32_t>(recordSize);
}

} // namespace

// Returns a reference to a table that lives until the process ends. References and pointers to its
// rows therefore stay valid, provided that nobody changes the vector.
const std::vector<CachedOpcodeEntry>& cachedOpcodes()
{
    // A row is the operation code, the record size in bytes and the preload flag. The static is
    // initialized on the first call, which C++ guarantees to happen once even when several threads
    // arrive together. A code should have one row: a lookup stops at the first match, while
    // preloading would add a placeholder for each flagged row. The size of a flagged row is the
    // buffer its placeholder gets, so kCfgRead starts with 872 zeroed bytes. The PSEUDO rows at
    // the end let answers that do not come from a DCMD share the same lookup.
    static const std::vector<CachedOpcodeEntry> table = {
        {dcmd::kCtrlGetInfo, size(drovex::ctrlinfo::kSize), true},
        {dcmd::kCtrlGetProperties, size(drovex::ctrlprop::kSize), false},
        {dcmd::kAlarmGet, size(drovex::alarmstate::kSize), false},
        {dcmd::kEventGetInfo, size(drovex::eventinfo::kSize), false},
        {dcmd::kEventGetList, 264, false},
        {dcmd::kPatrolReadGetStatus, size(drovex::patrolreadstatus::kSize), false},
        {dcmd::kPatrolReadGetProperties, size(drovex::patrolreadprops::kSize), false},
        {dcmd::kCtrlGetTime, size(drovex::ctrltime::kSize), false},
        {0x01080201, 4, false},
        {dcmd::kTtyLogRead, 4, false},
        {dcmd::kEnergyPackTtyState, size(drovex::bbuttystate::kSize), false},
        {dcmd::kCtrlGetBiosData, size(drovex::biosdata::kSize), false},
        {0x010C0300, 1032, false},
        {0x010E0100, 8, false},
        {dcmd::kGxAccepted010E0101, 8, false},
        {dcmd::kMfcGetDefaults, size(drovex::mfcdefaults::kSize), false},
        {0x010E0203, 80, false},
        {dcmd::kMfcGetMfg, size(drovex::mfcmfg::kSize), false},
        {dcmd::kMfcGetMfg2, 32, false},
        {dcmd::kCtrlGetPciOemInfo, size(drovex::pcioeminfo::kSize), false},
        {dcmd::kCcScheduleGetStatus, size(drovex::patrolreadstatus::kSize), false},
        {dcmd::kCcScheduleGetProperties, size(drovex::ccscheduleprops::kSize), false},
        {dcmd::kSecurityGetSuggestedKey, 4, false},
        {dcmd::kSecurityGetKeyId, 4, false},
        {dcmd::kSecurityAuthenticateKey, 104, false},
        {0x01170200, 388, false},
        {0x01170400, 8, false},
        {dcmd::kCacheGetDetails, size(drovex::cachedetails::kSize), false},
        {dcmd::kPersonalityGet, size(drovex::personalityinfo::kSize), false},
        {dcmd::kProfileGetList, 80, false},
        {dcmd::kPdGetList, 32, true},
        {0x02010100, 32, false},
        {dcmd::kPdGetInfo, size(drovex::pdinfo::kSize), true},
        {dcmd::kPdGetProgress, size(drovex::pdprogress::kSize), false},
        {0x020A0000, 4, false},
        {0x020A0100, 32776, false},
        {0x020D0100, 12, false},
        {dcmd::kPdGetSmart, size(drovex::pdsmart::kSize), false},
        {dcmd::kLdGetList, size(drovex::ldlist::kSize), false},
        {dcmd::kLdGetQueryList, 16, false},
        {0x03010200, 40, false},
        {dcmd::kLdGetInfo, size(drovex::ldinfo::kSize), false},
        {0x03020200, 28, false},
        {dcmd::kLdGetProperties, size(drovex::ldproperties::kSize), false},
        {0x03070200, 136, false},
        {dcmd::kLdGetProgress, size(drovex::ldprogress::kSize), false},
        {0x030B0000, 4, false},
        {0x030B0100, 1032, false},
        {dcmd::kPinnedCacheGetList, size(drovex::pinnedcachelist::kSize), false},
        {0x030E0100, 32, false},
        {0x030E0200, 8, false},
        {0x030F0800, 288, false},
        {0x030F0900, 144, false},
        {0x030F0A00, 152, false},
        {0x030F0B00, 16, false},
        {0x030F0C00, 40, false},
        {0x030F0E00, 8, false},
        {dcmd::kSscdGetLds, 16, false},
        {0x03100300, 20, false},
        {0x03150100, 16, false},
        {dcmd::kLdGetAllVfMap, size(drovex::vfmap::kSize), false},
        {dcmd::kCfgRead, 872, true},
        {dcmd::kCfgAllowedOptions, size(drovex::configallowed::kSize), false},
        {dcmd::kCfgAutoConfig, size(drovex::autoconfig::kSize), false},
        {dcmd::kCfgForeignScan, size(drovex::foreignscan::kSize), false},
        {0x04060200, 872, false},
        {dcmd::kCfgForeignPreview, 872, false},
        {dcmd::kBbuGetStatus, size(drovex::bbustatus::kSize), false},
        {dcmd::kBbuGetCapacity, size(drovex::bbucapacity::kSize), false},
        {dcmd::kBbuGetDesignInfo, size(drovex::bbudesign::kSize), false},
        {dcmd::kBbuGetProperties, size(drovex::bbuproperties::kSize), false},
        {dcmd::kBbuGetModes, 12, false},
        {dcmd::kBbuGetVpd, size(drovex::bbuvpd::kSize), false},
        {dcmd::kSasGetPhyList, size(drovex::phylist::kSize), false},
        {dcmd::kSasGetMuxModes, size(drovex::muxmodes::kSize), false},
        {dcmd::kSasGetConnectors, size(drovex::connectors::kSize), false},
        {dcmd::kEnclGetList, size(drovex::encllist::kSize), false},
        {PSEUDO_DRIVE_SERIAL, 1, false},
        {PSEUDO_DRIVE_TEMPERATURE, 1, false},
        {PSEUDO_PCI_INFO, size(drovex::pciinfo::kSize), false},
        {PSEUDO_ENCLOSURE_STATUS, 1024, false},
        {PSEUDO_ENCLOSURE_STATUS_EXT, 1024, false},
    };
    return table;
}

const CachedOpcodeEntry* findCachedOpcode(uint32_t opcode)
{
    // A plain search in table order, so its cost grows with the position of the row, and a code
    // without a row costs a full pass. The pointer returned refers to the static table and must
    // not be freed.
    for (const CachedOpcodeEntry& entry : cachedOpcodes()) {
        if (entry.opcode == opcode) {
            return &entry;
        }
    }
    return nullptr;
}

bool isDcmdSupportedInGX(uint32_t opcode)
{
    // Being cacheable and being accepted here are separate matters: kCtrlGetInfo has a row in the
    // table but answers false. A newly accepted code has to be added to this condition, as a new
    // row alone changes nothing here.
    return opcode == dcmd::kGxAccepted010E0101 || opcode == dcmd::kGxAccepted01130000 ||
           opcode == dcmd::kSasGetPhyList || opcode == dcmd::kGxAccepted07040000;
}

} // namespace repository
