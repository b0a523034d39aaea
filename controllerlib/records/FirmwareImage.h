#pragma once

// The layout of a controller firmware image file as the flash reads it:
// signature words at fixed positions of every 128 KiB block, and a chain of
// component headers from offset 0.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {
namespace fwimage {

// The largest image a controller takes.
constexpr std::uint32_t kMaxImageSize = 64u * 1024 * 1024;
constexpr std::size_t kBlockSize = 0x20000;
// Block offsets of the 32-bit words that may hold a signature word.
constexpr std::size_t kSignatureOffsets[] = {0x0, 0x20, 0xFF80, 0x1FF80};

// Component header, relative to its start.
constexpr TextField kName{0x10, 8};
constexpr Field kLength{0x18, 4};         // to the next header
constexpr Field kVersionOffset{0x1C, 4};  // of the NUL-terminated version text
constexpr Field kVariant{0x2C, 4};        // 0: for controllers with ctrlinfo hwPresent memory bit set
constexpr std::size_t kHeaderSize = 0x30; // the fields above lie inside it
constexpr std::size_t kMaxVersionLength = 49;
// The texts the flash descriptor shows of each component: the build text is
// the version text above; date and time follow it.
constexpr Field kDateOffset{0x20, 4};
constexpr Field kTimeOffset{0x24, 4};
// The descriptor reads the header only up to the time offset.
constexpr std::size_t kDescribedHeaderSize = 0x28;

// CtrlInfo ctrlinfo::kImageCheckWord of the controller chip that needs a
// reboot after a flash: the four characters "RBC7" read little-endian.
constexpr std::uint32_t kRebootChipCode = 0x37434252;

} // namespace fwimage
} // namespace drovex
