// The storage summary of the GX2 and ZQ controller documents, summed over
// the drive records of the controller's drive list.
#include "plugins/family/common/GXLineDocument.h"

#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/Reply.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>

namespace plugins {
namespace gx2 {

using gx3::DocumentLine;
using namespace drovex;

namespace {

// Compared with each list entry's SCSI device type; entries of another type are skipped before
// their record is read.
const std::uint8_t SCSI_TYPE_DISK = 0;
const char* const ZERO_UNIT_ZQ = "KB";
const char* const TORVANE_UNIT = "GB";

// Writes the failure into the output object and returns the reply's status, not the raw command
// status that came in.
int answerFailure(bk::BKControllerAccess& access, int status, json::Object& out,
                  const std::string& requestUri)
{
    support::Reply reply(out);
    return reply.commandFailure(status, access.errorText(status), requestUri);
}

} // namespace

// Returns 0 once the summary is written. Failures differ by line: ZQ fills the output with an
// error answer and returns the reply's status, while GX2 returns the raw status of a failed list
// read and leaves the output untouched.
int getStorageSummary(bk::BKControllerAccess& access, DocumentLine line, json::Object& out,
                      const std::string& requestUri)
{
    LOG_FUNCTION_ENTRY();
    const bool zq = line == DocumentLine::ZQ;
    // 1. ZQ: the current SSD-cache size of the controller's record.
    bk::Bytes ctrlInfo(ctrlinfo::kSize, 0);
    // On GX2 the record stays zeroed and is not used further down, so the command is saved.
    if (zq) {
        int status = access.getControllerInfo(ctrlInfo);
        if (status != 0) {
            return answerFailure(access, status, out, requestUri);
        }
    }
    // 2. The drive list.
    bk::Bytes list;
    int status = access.getPhysicalDevicesList(list);
    if (status != 0) {
        return zq ? answerFailure(access, status, out, requestUri) : status;
    }
    const ConstRecord header(list.data(), list.size());
    // A list shorter than its header counts as empty. The check also keeps the unsigned
    // subtraction below from wrapping round to a huge room.
    const bool hasHeader = list.size() >= pdlist::kEntries;
    // Never past the block the list came in.
    const std::size_t room = hasHeader ? (list.size() - pdlist::kEntries) / pdlist::kEntrySize : 0;
    // The smaller of the claimed count and the room wins: a header claiming 10 entries in a block
    // with space for 4 gives 4. The division drops a partial entry at the end.
    const std::size_t entries = std::min<std::size_t>(hasHeader ? header.get(pdlist::kCount) : 0, room);
    // 3. The disks' records.
    gx3::StorageSums sums;
    for (std::size_t i = 0; i < entries; ++i) {
        const ConstRecord entry(list.data() + pdlist::kEntries + i * pdlist::kEntrySize, pdlist::kEntrySize);
        if (entry.get(pdlist::kScsiDevType) != SCSI_TYPE_DISK) {
            continue;
        }
        const bk::Bytes& info =
            access.driveRecord(static_cast<std::uint16_t>(entry.get(pdlist::kDeviceId)), status);
        // One unreadable drive ends the whole ZQ summary, whereas GX2 logs it and goes on with a
        // sum over the remaining drives.
        if (status != 0) {
            if (zq) {
                return answerFailure(access, status, out, requestUri);
            }
            // A drive that cannot be read counts nowhere.
            utils::formatted_log_t(utils::ERROR, "getPhysicalDeviceInfo failed : Error %1%") %
                access.errorText(status);
            continue;
        }
        sums.add(ConstRecord(info.data(), info.size()));
    }
    // 5. The sums.
    if (zq) {
        const ConstRecord record(ctrlInfo.data(), ctrlInfo.size());
        const json::Object torvane =
            support::sizeObject(static_cast<double>(record.get(ctrlinfo::kCurrentSSCsize)), TORVANE_UNIT);
        gx3::writeStorageSummary(sums, out, &torvane, ZERO_UNIT_ZQ);
    } else {
        gx3::writeStorageSummary(sums, out);
    }
    // A literal 0 rather than status, which may still hold the error of a drive that GX2 skipped.
    return 0;
}

} // namespace gx2
} // namespace plugins
