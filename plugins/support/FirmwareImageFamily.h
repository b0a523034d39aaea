#pragma once

// The controller family a firmware image is made for. An image carries
// signature words at the signature positions of its 128 KiB blocks (block
// offsets 0x0, 0x20, 0xFF80 and 0x1FF80, controllerlib/records/FirmwareImage.h);
// each word belongs to one family:
//
//   "BK"  (Brimlok and its flash-cache variant)  BKFW BKAP BKBI BKNV BKBT BKPC BKHI BKSB BKCF
//                                                PZFW PZAP PZNV
//   "GX3"                                        GXFW GXAP GXBI GXNV
//   "GX2"                                        G2FW
//   "ZQ"                                         ZQFW
//   "YGV"                                        YGFW
//
// The family names are the controllers' generation names, so an image fits a
// controller when its family is the controller's generation.
//
//     const std::string family = support::imageFamily(image.data(), image.size());
//     if (family.empty()) { ... no image of any family ... }

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace support {

// The family of the signature word `word` (four ASCII characters read
// little-endian); empty for a word of no family.
HUBREX_EXPORT std::string familyOfSignature(std::uint32_t word);

// The family whose words the image's signature positions hold, reading only
// positions that lie wholly inside it; empty when they hold no known word, or
// words of more than one family (such an image fits no controller).
HUBREX_EXPORT std::string imageFamily(const std::uint8_t* image, std::size_t length);

// Why an image of `imageFamily` (empty: of none) does not fit a controller of
// `controllerFamily`; empty when it fits.
HUBREX_EXPORT std::string imageMismatch(const std::string& imageFamily, const std::string& controllerFamily);

} // namespace support
} // namespace plugins
