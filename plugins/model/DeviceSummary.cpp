/*
 * Sorts a controller's device list by kind and reads drive records only where the sorting depends
 * on them. One overload fetches the list and wraps the table's record command in a function; the
 * other sorts any entries with any such function. A first pass settles the starting reference
 * enclosure, then the main walk moves that reference at each disk and compares partnered
 * enclosures with it, so the order of the list affects the result.
 */
#include "plugins/model/DeviceSummary.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

namespace plugins {
namespace model {

namespace pdlist = drovex::pdlist;
namespace pdinfo = drovex::pdinfo;

namespace {

// The two ids the sorting needs from a drive record. Both start as kNoEnclosure, so a record that
// was never filled counts as having no partner.
struct DriveRecord {
    std::uint16_t enclDeviceId = pdlist::kNoEnclosure;
    std::uint16_t partnerDeviceId = pdlist::kNoEnclosure;

    bool hasPartner() const { return partnerDeviceId != pdlist::kNoEnclosure; }
};

// Reduces a raw drive record to the two ids. It holds the read function by reference, so it must
// not outlive it.
class DriveReader {
public:
    explicit DriveReader(const DriveRecordRead& read) : m_read(read) {}

    // Sizes the buffer before the read function sees it, and leaves `record` as it was when the
    // read fails.
    int read(std::uint16_t deviceId, DriveRecord& record) const
    {
        std::vector<std::uint8_t> bytes(pdinfo::kSize, 0);
        const int status = m_read(ids::Device(deviceId), bytes);
        if (status == 0) {
            const drovex::ConstRecord info(bytes.data(), bytes.size());
            record.enclDeviceId = static_cast<std::uint16_t>(info.get(pdinfo::kEnclDeviceId));
            record.partnerDeviceId = static_cast<std::uint16_t>(info.get(pdinfo::kEnclPartnerDeviceId));
        }
        return status;
    }

private:
    const DriveRecordRead& m_read;
};

// The reference enclosure before the walk: the first disk's enclosure, else
// the enclosure of the first enclosure device that has a partner.
int referenceEnclosure(const DriveReader& reader, const std::vector<PhysicalDeviceList::Entry>& entries,
                       std::uint16_t& reference)
{
    reference = pdlist::kNoEnclosure;
    for (const PhysicalDeviceList::Entry& entry : entries) {
        utils::formatted_log_t(utils::DEBUG, "nDeviceType 1 is %1%") % static_cast<int>(entry.scsiDevType);
        if (entry.scsiDevType == pdlist::kScsiTypeDisk) {
            DriveRecord disk;
            // An unreadable disk ends the whole summary with its status, while an unreadable
            // enclosure in the loop below is logged and passed over.
            if (const int status = reader.read(entry.deviceId, disk)) {
                return status;
            }
            reference = disk.enclDeviceId;
            // The search stops at the first disk even if that disk lies in no enclosure; later
            // disks move the reference only in the main walk.
            break;
        }
    }
    if (reference != pdlist::kNoEnclosure) {
        return 0;
    }
    for (const PhysicalDeviceList::Entry& entry : entries) {
        utils::formatted_log_t(utils::DEBUG, "nDeviceType 1 is %1%") % static_cast<int>(entry.scsiDevType);
        if (entry.scsiDevType != pdlist::kScsiTypeEnclosure) {
            continue;
        }
        DriveRecord enclosure;
        if (const int status = reader.read(entry.deviceId, enclosure)) {
            utils::formatted_log_t(utils::ERROR,
                                   "enclosure %1% unread (status %2%): taken as without partner") %
                entry.deviceId % status;
            // Costs only a candidate for the starting reference: the main walk reads this
            // enclosure again and returns the status if it still fails.
            continue;
        }
        if (enclosure.hasPartner()) {
            reference = enclosure.enclDeviceId;
            break;
        }
    }
    // The reference may still be kNoEnclosure here, which is no error: no first disk in an
    // enclosure and no readable enclosure with a partner was found.
    return 0;
}

} // namespace

int summariseDevices(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                     const std::string& serverId, const std::string& sessionId,
                     const BackplaneProbe& holdsDisks, DeviceSummary& summary)
{
    LOG_FUNCTION_ENTRY();
    const PhysicalDeviceList list(table, controller.value(), serverId, sessionId);
    if (list.status() != 0) {
        return list.status();
    }
    // Captures the table and the ids by reference, which holds because the function is used only
    // during the call below.
    const DriveRecordRead readDrive = [&](ids::Device device, std::vector<std::uint8_t>& record) {
        return table.getPhysicalDeviceInfo(controller.value(), device.value(), record.data(),
                                           serverId.c_str(), sessionId.c_str());
    };
    return summariseDevices(list.entries(), readDrive, holdsDisks, summary);
}

int summariseDevices(const std::vector<PhysicalDeviceList::Entry>& entries, const DriveRecordRead& readDrive,
                     const BackplaneProbe& holdsDisks, DeviceSummary& summary)
{
    // The lists of `summary` are appended to and not cleared, so a caller that passes a used one
    // gets the earlier devices as well.
    const DriveReader reader(readDrive);
    std::uint16_t reference = pdlist::kNoEnclosure;
    if (const int status = referenceEnclosure(reader, entries, reference)) {
        return status;
    }
    for (const PhysicalDeviceList::Entry& entry : entries) {
        // Fresh for each entry, so no ids carry over from a previous device; only `reference`
        // does.
        DriveRecord record;
        switch (entry.scsiDevType) {
        case pdlist::kScsiTypeDisk:
            if (const int status = reader.read(entry.deviceId, record)) {
                return status;
            }
            // Set even when the disk lies in no enclosure; the reference is then kNoEnclosure
            // until the next disk.
            reference = record.enclDeviceId;
            summary.disks.push_back(entry.deviceId);
            break;
        case pdlist::kScsiTypeTape:
            summary.tapeDrives.push_back(entry.deviceId);
            break;
        case pdlist::kScsiTypeCdRom:
            summary.cdRoms.push_back(entry.deviceId);
            break;
        case pdlist::kScsiTypeEnclosure:
            if (const int status = reader.read(entry.deviceId, record)) {
                return status;
            }
            // With a disk in enclosure 8 read last, an enclosure with own id 8 and partner 9 is
            // kept, and its counterpart with own id 9 and partner 8 is dropped, so the pair is
            // listed once. An enclosure without a partner is kept whatever the reference.
            if (!record.hasPartner() || record.enclDeviceId == reference) {
                summary.enclosures.push_back(entry.deviceId);
            }
            break;
        case pdlist::kScsiTypeNoDevice:
            // The probe answers only yes or no, so it has no status with which to end the walk as
            // a failed record read does.
            if (holdsDisks(ids::Enclosure(entry.deviceId))) {
                summary.backplanes.push_back(entry.deviceId);
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

} // namespace model
} // namespace plugins
