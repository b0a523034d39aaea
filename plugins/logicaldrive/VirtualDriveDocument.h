#pragma once

// The virtual-drive document: one drive's "properties" and its "uris"
// (links), built from the records the caller has read (the drive's
// information record, its record in the configuration, the configuration)
// and from the few further controller reads of VirtualDriveReads. An
// optimal drive's "health" is {"state": "OPTIMAL"}; any other drive's is the
// health resource's whole answer, asked through `HealthRequest`.
//
//     model::VirtualDriveReads reads(table, controllerId, serverId, sessionId);
//     vdrive::DriveRecords drive{ldInfo, record, config, false, targetId};
//     const model::DriveGroupNumbering groups(
//         model::readArrayHelper(serverId, controllerText, session));
//     vdrive::DocumentPlace place{selfUri, uriPrefix, generation, groups};
//     vdrive::fillVirtualDriveInfo(properties, uris, reads, drive, place, health);

#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/VirtualDriveHealth.h"
#include "plugins/model/VirtualDriveReads.h"
#include "plugins/support/ConfigDataView.h"

#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plugins {
namespace vdrive {

// What the caller has read of the drive.
struct DriveRecords {
    drovex::ConstRecord ldInfo;             // the 384-byte information record
    support::LogicalDriveRecordView record; // the drive's record in `config`
    const support::ConfigDataView& config;  // the configuration searched
    bool foreign;                           // the caller's foreign flag (health request)
    std::uint8_t targetId;
};

// Where the drive's links point.
struct DocumentPlace {
    std::string selfUri;    // the drive's own URI, without a query
    std::string uriPrefix;  // the configured URI prefix
    std::string generation; // "BK", "GX2", "GX3", "ZQ", "YGV" or ""
    // The controller's drive groups as the array-helper document numbers
    // them: "driveGroup" links the group with a span on the drive's first
    // array, or, when none has, the number of groups.
    const model::DriveGroupNumbering& driveGroups;
};

// The health resource's whole answer about the drive `question` names.
using HealthRequest = std::function<json::Object(const model::VirtualDriveQuestion& question)>;

// Where a document stopped: a read that failed (the controller
// information, the SSD-cache drives' list: its status and the command
// table's text) or a RAID level no text is known for (1 and the level's
// text), the members given so far kept. The answer that holds it fails with
// support::Reply::readFailed(code, text).
struct DocumentStop {
    int code = 0;
    std::string text;
};

// What the building of a document found.
struct BuiltDocument {
    // The links name the drive's associated virtual drives.
    bool associated = false;
    // Set when the document stopped.
    std::optional<DocumentStop> stop;
};

// Adds the document's members to `document`, in their order.
HUBREX_EXPORT BuiltDocument buildVirtualDriveDocument(json::ObjectBuilder& document,
                                                      const model::VirtualDriveReads& reads,
                                                      const DriveRecords& drive, const DocumentPlace& place,
                                                      const HealthRequest& health);
// Adds the drive's links to `links`; `associated` as the document answered.
HUBREX_EXPORT void buildVirtualDriveLinks(json::ObjectBuilder& links, const model::VirtualDriveReads& reads,
                                          const DriveRecords& drive, const DocumentPlace& place,
                                          bool associated);

// Both, into `document` and `links` (no links when the document stopped).
HUBREX_EXPORT BuiltDocument fillVirtualDriveInfo(json::Object& document, json::Object& links,
                                                 const model::VirtualDriveReads& reads,
                                                 const DriveRecords& drive, const DocumentPlace& place,
                                                 const HealthRequest& health);

// The document's type of a drive: "NORMAL" on an HVN-line controller or for
// an ordinary drive, "TORVANE" for an SSD-cache drive (isSSCD 1), "" for any
// other isSSCD value; "NORMAL" when the controller information is unread.
HUBREX_EXPORT std::string logicalDriveType(const drovex::ConstRecord& ctrlInfo, int ctrlInfoStatus,
                                           const support::LogicalDriveRecordView& record);

} // namespace vdrive
} // namespace plugins
