#pragma once

// The document of the older logical-drive resource
// (GET /controller/{controller_id}/logicaldrive/{logicaldrive_id}) as far
// as it follows from the drive's information record: its identity and size
// members, then "params", "allowedOps" and "properties", each member one
// byte or bit of the record. The allowed operations read 0 for a session
// below full access.
//
//     vdrive::fillLegacyDriveDetail(response, {ldInfo, targetId, blockSize, fullAccess});

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace vdrive {

struct LegacyDriveRecords {
    drovex::ConstRecord ldInfo; // the 384-byte information record
    std::uint8_t targetId;
    std::uint32_t userDataBlockSize; // of the member drives; 0 or 512 for 512-byte blocks
    bool fullAccess;
};

// Writes "targetId", "userDataBlockSize", "sizeInBlocks",
// "tandrilVDExclusiveToPeer", "storage", "size", "params", "allowedOps" and
// "properties" in this order.
HUBREX_EXPORT void fillLegacyDriveDetail(json::Object& response, const LegacyDriveRecords& drive);

HUBREX_EXPORT json::Object legacyAllowedOps(const drovex::ConstRecord& ldInfo, bool fullAccess);
HUBREX_EXPORT json::Object legacyParams(const drovex::ConstRecord& ldInfo);
HUBREX_EXPORT json::Object legacyProperties(const drovex::ConstRecord& ldInfo);

} // namespace vdrive
} // namespace plugins
