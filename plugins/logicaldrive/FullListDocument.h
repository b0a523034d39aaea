#pragma once

// How a drive's document in the full virtual-drive list ("virtualdrives2")
// differs from the document of one virtual drive: the RAID level texts are
// the primary RAID level in decimal ("1" for a RAID 10 of two mirrors), the
// read, write and I/O policies of "setting" are those in force (as in
// "current"), "isTransportReady" stands after the mismatch reasons, and
// there is no "hostExposure".

#include "plugins/support/ConfigDataView.h"

#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace vdrive {

// Turns a document of fillVirtualDriveInfo into the full list's.
HUBREX_EXPORT void adaptToFullList(json::Object& document, const support::LogicalDriveRecordView& record);

} // namespace vdrive
} // namespace plugins
