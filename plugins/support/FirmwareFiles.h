#pragma once

// Uploaded firmware images: the folder they are stored in, the path of one
// upload and the signature words that mark an image of the controller
// families this server flashes.
//
// The folder is the configured FW_DIR, case kept. Exactly
// "/server/upload_files" and every relative folder lie below the install
// home (never below the working folder); an upload with the all-digit id N
// is stored at <folder>/<last digit of N>/N.

#include "controllerlib/records/FirmwareImage.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace support {

// The largest firmware image a controller takes; a larger upload is never
// read into memory.
constexpr std::uint64_t MAX_FIRMWARE_IMAGE_BYTES = drovex::fwimage::kMaxImageSize;

// The folder of uploaded firmware images.
HUBREX_EXPORT std::string firmwareFolder();
// True when `id` can name an upload: not empty and all digits.
HUBREX_EXPORT bool isUploadId(const std::string& id);
// The file of the upload `id` (checked by the caller with isUploadId) in `folder`.
HUBREX_EXPORT std::string firmwareFilePath(const std::string& folder, const std::string& id);

// True when `word` (four ASCII characters read little-endian) is one of the
// known image signature words.
HUBREX_EXPORT bool isKnownImageSignature(std::uint32_t word);
// The signature words as texts, for tests and the simulator's images.
HUBREX_EXPORT const char* const* imageSignatureWords(std::size_t& count);

} // namespace support
} // namespace plugins
