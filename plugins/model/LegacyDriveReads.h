#pragma once

// The records that the document of the older logical-drive resource
// (GET /controller/{controller_id}/logicaldrive/{logicaldrive_id}) is built
// from: each drive's information record (slot 101) and the controller's
// configuration (slot 151), kept by an object once read, beside the
// controller records of its `VirtualDriveReads`. The document fails on the
// first of its reads that fails, at the step that runs it; `documentStatus`
// runs those reads in the same order, for a list that states a member of
// each drive's document over one object for all of them:
//
//     model::LegacyDriveReads records(table, ids::Controller(index), serverId, session);
//     for (std::uint8_t targetId : targets) {
//         if (records.documentStatus(ids::Target(targetId)) != 0) ... // the document answers that failure
//         const KeptRecord& info = records.driveInfo(ids::Target(targetId));
//         if (model::legacySscCacheable(ConstRecord(info.bytes.data(), info.bytes.size()), full)) ...

#include "plugins/model/KeptRecords.h"
#include "plugins/model/VirtualDriveReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

class HUBREX_EXPORT LegacyDriveReads {
public:
    LegacyDriveReads(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                     const std::string& serverId, const std::string& sessionId);
    LegacyDriveReads(const LegacyDriveReads&) = delete;
    LegacyDriveReads& operator=(const LegacyDriveReads&) = delete;

    // The controller records (information, SSD-cache list), kept the same way.
    const VirtualDriveReads& controller() const { return m_controller; }

    // Slot 101: the drive's information record, zero-filled past what the
    // read wrote, with the read's status.
    const KeptRecord& driveInfo(ids::Target targetId);

    // Slot 151: the current configuration, read at the first call; returns
    // the read's status. The view is empty after a failure.
    int configuration(support::ConfigDataView& view);

    // The reads of the document's cache member ("additionalProp" or
    // "associatedVirtualDrives"), over the drive's record as read: for a
    // drive that is no SSD cache the controller information when the SSD
    // cache caches it, for an SSD-cache drive the SSD-cache list and each
    // listed drive's record. 0, or the status of the first that failed.
    int cacheMemberStatus(ids::Target targetId);

    // 0 when the document of `targetId` reads all it needs, in its order:
    // its record, the configuration, the cache member's reads and the
    // controller information (for "ldType"). Otherwise the status of the
    // first read that failed.
    int documentStatus(ids::Target targetId);

private:
    const _COMMAND_HELPER_INFO& m_table;
    ids::Controller m_controllerId;
    std::string m_serverId;
    std::string m_sessionId;
    VirtualDriveReads m_controller;
    KeptRecords<std::uint8_t> m_drives;
    support::RepositoryBlock m_config;
    bool m_configRead = false;
    int m_configStatus = 0;
};

// The bit of the drive's allowed operations (ldinfo::kAllowedOps) that lets
// the SSD cache cache it: "allowedOps"."SSCCacheable" of the document.
constexpr unsigned LEGACY_SSC_CACHEABLE_BIT = 14;

// "allowedOps"."SSCCacheable" of the document: that bit, never to a session
// below full access.
HUBREX_EXPORT bool legacySscCacheable(const drovex::ConstRecord& ldInfo, bool fullAccess);

} // namespace model
} // namespace plugins
