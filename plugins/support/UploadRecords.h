#pragma once

// The life of an uploaded firmware image, from its upload to its flash or
// its removal.
//
// An upload is written whole under <folder>/.incoming/<id>, synced, and only
// then takes its final name <folder>/<d>/<id> (FirmwareFiles.h) by a link
// that never replaces a file: a process killed in the middle leaves no file
// under a final name. Beside it, <folder>/.records/<id> keeps what the
// upload wrote, one line "<bytes> <digest> <upload time>" (the digest
// FNV-1a 64 in hexadecimal, the time in seconds since the epoch).
//
// A flash takes an image only when it matches its record (checkUpload). An
// image that was never flashed is removed once its upload is older than
// `upload_retention` seconds (sweepUploads, run at start and with every
// upload and flash); the sweep at start also removes what an interrupted
// upload left: files under .incoming, records without their image and
// images without a record. An upload whose time lies ahead of the clock
// (the clock was set back since) counts as past its retention: a clock set
// back never keeps an upload fresh.

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace support {

// The digest of an image (FNV-1a 64): cheap, and enough to tell a cut or
// changed image from the one the upload wrote.
HUBREX_EXPORT std::uint64_t imageDigest(const std::uint8_t* data, std::size_t length);

enum class UploadStore {
    Stored,
    Taken, // a file of that id is there already; nothing was written
    Failed // nothing is left
};

// Stores the upload `id` (all digits) of `length` bytes under `folder`, its
// record with `now` as its time.
HUBREX_EXPORT UploadStore storeUpload(const std::string& folder, const std::string& id, const char* data,
                                      std::size_t length, std::int64_t now);

enum class UploadCheck {
    Whole,    // the image is the one its upload wrote
    NoRecord, // no record, or one that cannot be read
    Differs,  // another size or digest: cut, or changed since
    Expired   // older than the retention, or stored ahead of the clock
};

// The image read from the upload `id` checked against its record.
HUBREX_EXPORT UploadCheck checkUpload(const std::string& folder, const std::string& id,
                                      const std::uint8_t* image, std::size_t length, std::int64_t now,
                                      std::int64_t retention);

// Removes the upload `id`: its image and its record.
HUBREX_EXPORT void removeUpload(const std::string& folder, const std::string& id);

// Removes the image at `path`, with its record when it lies where the upload
// step stores the upload of its id in the configured folder; false when no
// file was there.
HUBREX_EXPORT bool removeStoredImage(const std::string& path);

// Removes the uploads older than `retention` seconds at `now`; `atStart`
// also removes what an interrupted upload left (which, while the server
// runs, may be an upload being written). The number of files removed.
HUBREX_EXPORT std::size_t sweepUploads(const std::string& folder, std::int64_t now, std::int64_t retention,
                                       bool atStart);

// The same with the configured folder, retention and the present time.
HUBREX_EXPORT std::size_t sweepConfiguredUploads(bool atStart);

// The configured retention in seconds and the present time, as the flashes
// check an upload.
HUBREX_EXPORT std::int64_t uploadRetention();
HUBREX_EXPORT std::int64_t uploadClock();

} // namespace support
} // namespace plugins
