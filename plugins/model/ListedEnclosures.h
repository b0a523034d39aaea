#pragma once

// The enclosures that a controller's enclosures list shows, read from the
// controller's records: the list answers the document of each, the controller
// documents count them without building those documents.

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct ListedEnclosures {
    // 0, or the status of the read that failed (nothing is listed then).
    int status = 0;
    // The controller record was read (a later read may still have failed).
    bool controllerRecordRead = false;
    // A multipath partner's drive record could not be read (nothing is listed then).
    bool partnerUnread = false;
    // The device id of every listed enclosure, in the list's order.
    std::vector<std::uint16_t> deviceIds;

    bool listed() const { return status == 0 && !partnerUnread; }
};

// Records the caller has read already (a controller document's), each
// answered in place of a read through the table: the status of the drive
// list's read, and a record of the controller (drovex::ctrlinfo::kSize
// bytes) or of a drive (drovex::pdinfo::kSize bytes) copied into `record`
// with the status of its read. An empty one is read through the table.
struct KnownReads {
    std::function<int()> driveList;
    std::function<int(std::vector<std::uint8_t>& record)> controllerRecord;
    std::function<int(ids::Device deviceId, std::vector<std::uint8_t>& record)> driveRecord;
};

// Reads the drive list (released unused), the controller record, the
// enclosure list in the controller's form and the drive records that the
// multipath pass needs.
HUBREX_EXPORT ListedEnclosures listedEnclosures(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                                                const std::string& server, const std::string& session,
                                                const KnownReads& known = KnownReads());

} // namespace model
} // namespace plugins
