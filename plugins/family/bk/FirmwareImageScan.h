#pragma once

// What the firmware flash reads of an image file: whether it carries a known
// signature word, and the application firmware version of its APP
// component. Every read stays inside the image.

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

// True when the image is one of the Brimlok family: its signature positions
// hold the family's words and no other family's (support/FirmwareImageFamily.h).
HUBREX_EXPORT bool imageHasSignature(const std::uint8_t* image, std::size_t length);

// The version of the last APP component whose variant matches: a non-zero
// variant is for controllers whose variant bit is clear (`variantFlag`
// true). The walk stops at a header that does not lie wholly inside the
// image, at a length of 0 and at a next header that would not lie inside
// it; a version offset outside the image is ignored; a version is read up
// to its NUL, at most 49 characters, never past the end. `version` keeps
// what it held when no component matches.
HUBREX_EXPORT void applicationVersionOf(const std::uint8_t* image, std::size_t length, bool variantFlag,
                                        std::string& version);

} // namespace bk
} // namespace plugins
