#pragma once

// What a controller allows, read through the command table: drive counts,
// patrol-read activity, the virtual drives that take part in a patrol read
// or consistency check, SSD-cache membership, the software-RAID test and the
// operating-system check. None of them answers the client; a failed read
// gives the value each names.
//
// The drive walks read the drive list (slot 63) and each drive's PDInfo
// (slot 65); the list is released on every path. Logical-drive lists
// (slot 100) are walked only as far as the record holds entries.

#include "plugins/model/OperatingSystemDriveCheck.h"

#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

class HUBREX_EXPORT MaintenancePredicates {
public:
    MaintenancePredicates(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                          std::string serverId, std::string sessionId);

    // Online or hot-spare drives that are neither foreign nor EPD; a failed
    // drive read ends the count there.
    int onlineDriveCount() const;
    // Security-locked drives; a failed drive read ends the count there.
    int lockedDriveCount() const;
    // Unconfigured-good SSDs; a drive that cannot be read counts nothing.
    int ssdDriveCount() const;
    // Some drive reports an active patrol read (false on any failed read).
    bool patrolReadRunning() const;
    // The first patrolling drive's progress record: active and not paused
    // (suspendable), or paused (resumable).
    bool patrolReadSuspendable() const;
    bool patrolReadResumable() const;

    // The controller's family name ("BK", "GX2", "GX3", "ZQ", "YGV") from
    // slot 1; false, `name` unchanged, when the read fails.
    bool familyName(std::string& name) const;
    // The product name in CtrlInfo is one of the software-RAID products.
    bool softwareRaid() const;
    // The virtual drive is listed in the SSD-cache list (slot 127).
    bool cachedBySsd(ids::Target targetId) const;
    // Whether the virtual drive holds the operating system (slots 105, 106),
    // UNCHECKED when that could not be read.
    OperatingSystemDriveCheck::Result operatingSystemOn(ids::Target targetId) const;

    // Virtual drives on which a consistency check may run (LDInfo allowedOps
    // bit 2); 0 when the list or any drive's LDInfo cannot be read.
    int consistencyCheckDriveCount() const;
    // The URIs <controllerUri>/virtualDrives/<id> of the drives of `ldList`
    // (the 4104-byte slot-100 record) that take part in a patrol read: those
    // whose LDInfo has the EPD bit clear, and those whose LDInfo cannot be
    // read. Returns the status of the last LDInfo read.
    int patrolReadDrives(const std::vector<std::uint8_t>& ldList, const std::string& controllerUri,
                         json::Array& uris) const;
    // Those on which a consistency check may run (drives whose LDInfo cannot
    // be read are left out).
    void consistencyCheckDrives(const std::vector<std::uint8_t>& ldList, const std::string& controllerUri,
                                json::Array& uris) const;

    // The target ids of a logical-drive list record, as many as it holds.
    static std::vector<ids::Target> targetIds(const std::vector<std::uint8_t>& ldList);

private:
    // Runs `perDrive` on each drive's PDInfo in list order; it returns false
    // to stop. A failed PDInfo read calls `onFailure`, which also returns
    // whether to go on. False when the list could not be read.
    template <class PerDrive, class OnFailure> bool walkDrives(PerDrive perDrive, OnFailure onFailure) const;
    bool patrolProgress(bool wantPaused) const;

    const _COMMAND_HELPER_INFO& m_table;
    ids::Controller m_controllerId;
    std::string m_serverId;
    std::string m_sessionId;
};

} // namespace model
} // namespace plugins
