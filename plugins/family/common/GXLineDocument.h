#pragma once

// The controller document of the GX2 plugin and, with its differences, the
// ZQ plugin's document of every controller outside the Brimlok family. Both
// are written by the sections of the GX3 document (plugins/family/gx3) for
// their DocumentLine; what only these two documents have (identity with the
// serial number, image components with a description, the storage summary
// from the drive records, the ZQ links) lives here.

#include "plugins/family/common/ControllerDocumentRequest.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/family/common/GX3StorageCounts.h"

#include "http/HTTPCommand.h"
#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plugins {
namespace gx2 {

// What one document is built from besides the controller's records.
using DocumentRequest = family::ControllerDocumentRequest;

// The controller's generation name ("GX3", "GX2", ...): false when the
// command table cannot tell it.
using GenerationLookup = std::function<bool(std::string& name)>;

// The document of a validated request, "status" first: the GX2 document for
// DocumentLine::GX2, the ZQ document for DocumentLine::ZQ (which asks
// `generation` for a controller of the GX line only).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
buildDocument(bk::BKControllerAccess& access, gx3::DocumentLine line, const GenerationLookup& generation,
              const DocumentRequest& request, json::Object& response);

// The ZQ document's BIOS version "x_y": the BIOS build x and the EFI build,
// the part after the first "_" cut to the length of x; no "_": x is the
// whole text and the EFI build is empty.
struct BiosBuilds {
    std::string bios;
    std::string efi;
};
HUBREX_EXPORT BiosBuilds splitBiosVersion(const std::string& version);
// The ZQ document's NVDATA build: each dotted decimal piece as two or more
// upper-case hexadecimal digits ("2.10.255.16" gives "02.0A.FF.10").
HUBREX_EXPORT std::string nvdataBuild(const std::string& version);
// The elements of "imageComponents" of the GX2 or the ZQ document.
HUBREX_EXPORT void writeImageComponents(const drovex::ConstRecord& ctrlInfo, gx3::DocumentLine line,
                                        json::ArrayBuilder& components);

// The storage sizes of the GX2 or ZQ document from the controller's drive
// list and drive records, into `sizes`, and 0; else the status of the
// command that failed. GX2: a size of 0 keeps the conversion's unit, the
// fourth size is "cache" (the total), a drive whose record cannot be read
// is skipped, and only a drive list that cannot be read fails. ZQ: a size
// of 0 reads "KB", the fourth size is "torvane" (the record's current
// SSD-cache size, read again), and every failed command fails.
HUBREX_EXPORT int readStorageSizes(bk::BKControllerAccess& access, gx3::DocumentLine line,
                                   gx3::StorageSizes& sizes);
} // namespace gx2
} // namespace plugins
