/*
 * Works out which enclosures a controller lists through a fixed chain of reads: the drive list,
 * the controller record, the enclosure list, then the drive records for the multipath pass. The
 * controller record has to come before the last two, because its flags choose the form of the
 * enclosure list and say whether multipath is supported. Both forms become the same kind of
 * entries, from which the device ids are taken at the end. A failing read ends the chain with no
 * ids.
 */
#include "plugins/model/ListedEnclosures.h"

#include "plugins/model/EnclosureListEntries.h"
#include "plugins/model/ExtendedEnclosureList.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace plugins {
namespace model {

ListedEnclosures listedEnclosures(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                                  const std::string& server, const std::string& session,
                                  const KnownReads& known)
{
    ListedEnclosures listed;
    // The drive list, read and released unused.
    if (known.driveList) {
        listed.status = known.driveList();
    } else {
        const PhysicalDeviceList drives(table, controller.value(), server, session);
        listed.status = drives.status();
    }
    // A failure here ends the listing even though no id is taken from the drive list.
    if (listed.status != 0) {
        return listed;
    }
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    listed.status = known.controllerRecord ? known.controllerRecord(ctrlInfo)
                                           : table.getControllerInfo(controller.value(), ctrlInfo.data(),
                                                                     server.c_str(), session.c_str());
    if (listed.status != 0) {
        return listed;
    }
    // Set before the enclosure list is read, so it stays true when that later read fails.
    listed.controllerRecordRead = true;
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    // The list in its form.
    std::vector<EnclosureListEntry> entries;
    if (info.flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount)) {
        const ExtendedEnclosureList list(table, controller, server, session);
        if (list.status() != 0) {
            listed.status = list.status();
            return listed;
        }
        entries = extendedListEntries(list.bytes());
    } else {
        std::vector<std::uint8_t> list(drovex::encllist::kSize, 0);
        listed.status =
            table.getEnclosureList(controller.value(), list.data(), server.c_str(), session.c_str());
        if (listed.status != 0) {
            return listed;
        }
        entries = standardListEntries(list);
    }
    // The multipath pass.
    const auto partnerOf = [&](std::uint16_t device, std::uint16_t& partner) {
        // A new zeroed buffer for each call, so no bytes of another drive's record can be taken
        // for this one's.
        std::vector<std::uint8_t> pdInfo(drovex::pdinfo::kSize, 0);
        // The enclosure's own device record.
        const int status = known.driveRecord
                               ? known.driveRecord(ids::Device(device), pdInfo)
                               : table.getPhysicalDeviceInfo(controller.value(), device, pdInfo.data(),
                                                             server.c_str(), session.c_str());
        if (status != 0) {
            return false;
        }
        partner = static_cast<std::uint16_t>(
            drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(drovex::pdinfo::kEnclPartnerDeviceId));
        return true;
    };
    if (!dropMultipathPartners(entries, info.flag(drovex::ctrlinfo::kAdapterOperationsSupportMultipath),
                               partnerOf)) {
        // `status` stays 0 on this path, so a caller has to ask listed() and not the status alone.
        listed.partnerUnread = true;
        return listed;
    }
    for (const EnclosureListEntry& entry : entries) {
        // Entries without a device take part in the multipath pass but give no id: 8, kNoDevice,
        // 12 ends as 8, 12.
        if (entry.deviceId != kNoDevice) {
            listed.deviceIds.push_back(entry.deviceId);
        }
    }
    return listed;
}

} // namespace model
} // namespace plugins
