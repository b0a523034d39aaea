// The physical-drive list and the reads of one drive: information,
// progress, SMART, serial number and temperature (SCSI), distribution,
// logical drives of a drive, disk-drive and SSD information.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ListReads.h"
#include "repository/commands/Validators.h"

#include "repository/CachedOpcodes.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibCommand.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

#include <array>
#include <cstddef>
#include <vector>

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;
namespace pdlist = drovex::pdlist;

// Written into the two-byte timeout field of each SCSI frame that scsiRead builds, so a
// replacement has to fit 16 bits.
constexpr uint16_t kScsiTimeout = 10;
// Status that libraryOnlyRead gives for a controller with DCMD pass-through. It is returned before
// runResolved is called, so the caller's buffer is left as it was.
constexpr int kOnlyWithoutPassthrough = 2048;

// Two commands for one entry: the DCMD opcode for pass-through and the legacy code for the
// library. The caller therefore fills both the mailbox and the library parameter, since either
// form may be sent.
const EntrySpec kGetPhysicalDeviceInfo =
    cachedRead("getPhysicalDeviceInfo", Check::Drive, dcmd::kPdGetInfo, legacy::kPdInfo);
const EntrySpec kGetPhysicalDeviceProgress =
    cachedRead("getPhysicalDeviceProgress", Check::Drive, dcmd::kPdGetProgress, legacy::kPdProgress);
// Has no legacy code; getPdSMARTInfo accordingly fills the mailbox but no library parameter.
const EntrySpec kGetPdSMARTInfo = cachedRead("getPdSMARTInfo", Check::Drive, dcmd::kPdGetSmart);
const EntrySpec kGetPDDistributionForPD =
    libraryOnly("getPDDistributionForPD", Check::Drive, legacy::kPdDistribution, Path::LibraryRead);
const EntrySpec kGetLDsofPD = libraryOnly("getLDsofPD", Check::Drive, legacy::kPdLdsOfPd, Path::LibraryRead);
// Check::None fits libraryOnlyRead, which gives resolve a drive id of 0.
const EntrySpec kGetDDInfo = libraryOnly("getDDInfo", Check::None, legacy::kDdInfo, Path::LibraryRead);
const EntrySpec kGetSSDInfo = libraryOnly("getSSDInfo", Check::None, legacy::kSsdInfo, Path::LibraryRead);

// Drive list: u32 size, u32 count, 24-byte entries from 8.
bool driveListComplete(const drovex::ConstRecord& first, bool libraryForm)
{
    // The order of the tests matters. A pass-through first read asks for 4 bytes, which hold the
    // size but not the count, so the count is looked at in the library form alone. There a count
    // of 0 ends the reading after the first answer.
    return libraryForm && first.u32(pdlist::kCount.offset) == 0;
}

bool driveListFits(const drovex::ConstRecord& answer)
{
    // The product is formed in 64 bits. For 3 drives the sum is 8 + 3 * 24 = 80. A count of
    // 178956971 gives 4294967312, where 32 bits would wrap to 16 and let the list pass.
    const uint64_t entries =
        pdlist::kEntries + uint64_t{answer.u32(pdlist::kCount.offset)} * pdlist::kEntrySize;
    // The size field may exceed what the entries take but not fall short of it: for 3 drives, 80
    // or 96 satisfies the second test and 79 fails it.
    return sizeFieldFits(answer, pdlist::kEntries) && entries <= answer.u32(pdlist::kSize.offset);
}

void logDriveList(uint32_t index, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(utils::DEBUG, " [CtrlId=%d]: BK_PD_LIST->size=%d PDcount=%d \n") % index %
        answer.u32(pdlist::kSize.offset) % answer.u32(pdlist::kCount.offset);
}

// Drives readList: a short first read, of 4 bytes or of the legacy size, tells through sizeField
// how long the full read has to be, and driveListFits then judges the answer.
const ListSpec kDriveList{
    cachedRead("getPhysicalDevicesList", Check::Controller, dcmd::kPdGetList, legacy::kPdList),
    4,
    pdlist::kLegacyFirstReadSize,
    pdlist::kEntries,
    driveListComplete,
    sizeField,
    driveListFits,
    logDriveList,
};

// A SCSI read of 256 bytes through the cache under its key code.
int scsiRead(const char* name, uint32_t keyCode, const std::vector<uint8_t>& cdb, uint32_t ctrlIndex,
             uint16_t deviceId, void* out, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % name;
    Target target;
    // Resolving comes first, so a drive that fails its check is reported with that status even
    // when out is null.
    const int status = resolve(Check::Drive, ctrlIndex, deviceId, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    if (out == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // Header and data area are one zeroed block. Header fields not set below, and CDB bytes past
    // cdb.size(), go out as 0.
    std::array<uint8_t, drovex::kScsiFrameHeaderSize + drovex::kScsiDataSize> frame{};
    drovex::MutableRecord header(frame.data(), drovex::kScsiFrameHeaderSize);
    // Each set takes an offset, a width in bytes and a value; the width has to match the field of
    // ScsiPassthruFrame.
    header.set(offsetof(drovex::ScsiPassthruFrame, deviceId), 2, deviceId);
    header.set(offsetof(drovex::ScsiPassthruFrame, flag1), 1, 1);
    header.set(offsetof(drovex::ScsiPassthruFrame, flag0), 1, 0);
    header.set(offsetof(drovex::ScsiPassthruFrame, direction), 1, 2);
    header.set(offsetof(drovex::ScsiPassthruFrame, timeout), 2, kScsiTimeout);
    header.set(offsetof(drovex::ScsiPassthruFrame, cdbLength), 1, cdb.size());
    // Copied from the start of the cdb field: 6 bytes for the serial number, 10 for the
    // temperature.
    for (std::size_t i = 0; i < cdb.size(); ++i) {
        header.set(offsetof(drovex::ScsiPassthruFrame, cdb) + i, 1, cdb[i]);
    }
    // Counts the data area alone, while record.scsi below is given the size of the whole frame,
    // header included.
    header.set(offsetof(drovex::ScsiPassthruFrame, dataLength), 4, drovex::kScsiDataSize);
    CommandRecord record(ctrlIndex);
    record.scsi(frame.data(), static_cast<uint32_t>(frame.size()), deviceId);
    // The drive id joins the key code in the cache key. Without it, the serial number of one drive
    // could be answered for another drive of the same controller.
    Arguments key;
    key.mbox16(0, deviceId);
    // No length goes along with out, so the caller has to provide enough room for the data. The
    // frame is a local array and stays alive until this call has returned.
    return lowStatus(target.ops->getQDScsiPassthruCmd(
        record.param(), keyCode, key.mbox, static_cast<uint8_t*>(out), target.serverKey, target.token));
}

// Disk-drive and SSD information exist only on editions without DCMD pass-through.
int libraryOnlyRead(const EntrySpec& spec, uint32_t ctrlIndex, void* buffer, uint32_t length,
                    const Arguments& args, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.name;
    Target target;
    const int status = resolve(spec.check, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Whether pass-through exists is known only after resolve has filled target, so this test
    // cannot move ahead of it.
    if (hasPassthrough(target)) {
        return kOnlyWithoutPassthrough;
    }
    return runResolved(spec, target, buffer, length, args);
}

} // namespace

int getPhysicalDevicesList(uint32_t ctrlIndex, void** pdList, const char* serverId, const char* token)
{
    return readList(kDriveList, ctrlIndex, pdList, Arguments(), serverId, token);
}

int freePhysicalDevicesList(void* pdList)
{
    return freeMem(pdList);
}

int getPhysicalDeviceInfo(uint32_t ctrlIndex, uint16_t deviceId, void* pdInfo, const char* serverId,
                          const char* token)
{
    // The id is set three times: in the mailbox for the DCMD, in param16 for the library form, and
    // through id() for the drive check that the spec asks for.
    return runEntry(kGetPhysicalDeviceInfo, ctrlIndex, pdInfo, drovex::pdinfo::kSize,
                    Arguments().mbox16(0, deviceId).param16(0, deviceId).id(deviceId), serverId, token);
}

int getPhysicalDeviceProgress(uint32_t ctrlIndex, uint16_t deviceId, void* progress, const char* serverId,
                              const char* token)
{
    return runEntry(kGetPhysicalDeviceProgress, ctrlIndex, progress, drovex::pdprogress::kSize,
                    Arguments().mbox16(0, deviceId).param16(0, deviceId).id(deviceId), serverId, token);
}

int getPhysicalDeviceSerialNumber(uint32_t ctrlIndex, uint16_t deviceId, void* serial, const char* serverId,
                                  const char* token)
{
    // INQUIRY, vital product data: unit serial number page.
    static const std::vector<uint8_t> kInquirySerial = {0x12, 0x01, 0x80, 0x00, 0x20, 0x00};
    // The pseudo code serves as the key code in the cache. It differs from the one for the
    // temperature, which keeps the two answers for the same drive apart.
    return scsiRead("getPhysicalDeviceSerialNumber", PSEUDO_DRIVE_SERIAL, kInquirySerial, ctrlIndex, deviceId,
                    serial, serverId, token);
}

int getPhysicalDeviceTemperature(uint32_t ctrlIndex, uint16_t deviceId, void* temperature,
                                 const char* serverId, const char* token)
{
    // LOG SENSE, temperature page, current cumulative values.
    static const std::vector<uint8_t> kLogSenseTemperature = {0x4D, 0x00, 0x4D, 0x00, 0x00,
                                                              0x00, 0x00, 0x01, 0x00, 0x00};
    return scsiRead("getPhysicalDeviceTemperature", PSEUDO_DRIVE_TEMPERATURE, kLogSenseTemperature, ctrlIndex,
                    deviceId, temperature, serverId, token);
}

int getPdSMARTInfo(uint32_t ctrlIndex, uint16_t deviceId, void* smart, const char* serverId,
                   const char* token)
{
    const int status = runEntry(kGetPdSMARTInfo, ctrlIndex, smart, drovex::pdsmart::kSize,
                                Arguments().mbox16(0, deviceId).id(deviceId), serverId, token);
    // A failure is logged with the drive id and still returned unchanged.
    if (status != STATUS_SUCCESS) {
        utils::formatted_log_t(utils::ERROR, "getPdSMARTInfo failed for [PD_ID = %d] \n") % deviceId;
    }
    return status;
}

int checkPhysicalDeviceIdEx(uint32_t ctrlIndex, uint16_t deviceId, uint32_t, uint32_t, uint32_t,
                            const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "checkPhysicalDeviceIdEx";
    return validatePDId(ctrlIndex, deviceId, serverId, token);
}

int checkPhysicalDeviceId(uint32_t ctrlIndex, uint16_t deviceId, uint32_t, const char* serverId,
                          const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "checkPhysicalDeviceId";
    return validatePDId(ctrlIndex, deviceId, serverId, token);
}

// The library reads the distribution of the whole controller: the id is only validated.
int getPDDistributionForPD(uint32_t ctrlIndex, uint8_t deviceId, void* distribution, const char* serverId,
                           const char* token)
{
    return runEntry(kGetPDDistributionForPD, ctrlIndex, distribution, drovex::distribution::kSize,
                    Arguments().id(deviceId), serverId, token);
}

int getLDsofPD(void* ldsOfPd, uint32_t ctrlIndex, uint16_t deviceId, const char* serverId, const char* token)
{
    return runEntry(kGetLDsofPD, ctrlIndex, ldsOfPd, drovex::ldsofpd::kSize,
                    Arguments().param16(0, deviceId).id(deviceId), serverId, token);
}

int getDDInfo(uint32_t ctrlIndex, void* ddInfo, const char* serverId, const char* token)
{
    return libraryOnlyRead(kGetDDInfo, ctrlIndex, ddInfo, drovex::ddinfo::kSize, Arguments(), serverId,
                           token);
}

int getSSDInfo(uint32_t ctrlIndex, uint16_t deviceId, void* ssdInfo, const char* serverId, const char* token)
{
    // The drive number travels in param16 alone; id() is left out because the spec has
    // Check::None.
    return libraryOnlyRead(kGetSSDInfo, ctrlIndex, ssdInfo, drovex::ssdinfo::kSize,
                           Arguments().param16(0, deviceId), serverId, token);
}

} // namespace repository::commands
