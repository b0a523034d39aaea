#pragma once

// Configuration record (0x04010000 / 4/0 and the foreign preview
// 0x04060300 / 4/5): a 32-byte header, arrayCount array records of
// arraySize bytes, then logDrvCount logical-drive records of 256 bytes.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {
namespace configdata {

constexpr Field kSize{0x00, 4};
constexpr Field kArrayCount{0x04, 2};
constexpr Field kArraySize{0x06, 2};
constexpr Field kLogDrvCount{0x08, 2};
constexpr std::size_t kHeaderSize = 0x20;
constexpr std::size_t kLegacyFirstReadSize = 872;

// Array record, 288-byte form.
constexpr std::size_t kArraySizeLegacy = 288;
constexpr Field kArrayBlocks{0x00, 8};         // per-drive size in blocks
constexpr Field kArrayNumDrives{0x08, 1};
constexpr Field kArrayRef{0x0A, 2};
constexpr std::size_t kArrayMembers = 0x20;
constexpr std::size_t kArrayMemberSize = 8;

// Array record, 544-byte (extended) form.
constexpr std::size_t kArraySizeExt = 544;
constexpr Field kArrayExtNumDrives{0x08, 2};
constexpr Field kArrayExtRef{0x0C, 2};
constexpr std::size_t kArrayExtMemberSize = 16;

constexpr std::size_t kMaxArrayMembers = 32;
constexpr Field kMemberDeviceId{0x00, 2};       // relative to the member entry; 0xFFFF: empty
constexpr std::uint16_t kEmptyMember = 0xFFFF;

// Logical-drive record.
constexpr std::size_t kLdRecordSize = 256;
constexpr Field kLdTargetId{0x00, 1};
constexpr Field kLdPrimaryRaidLevel{0x20, 1};
constexpr Field kLdSpanDepth{0x25, 1};
constexpr std::size_t kLdSpans = 0x50;         // span entries; span[0].arrayRef at 0x50
constexpr Field kLdSpan0ArrayRef{0x50, 2};

static_assert(kArrayMembers + kMaxArrayMembers * kArrayMemberSize == kArraySizeLegacy, "288-byte array record");
static_assert(kArrayMembers + kMaxArrayMembers * kArrayExtMemberSize == kArraySizeExt, "544-byte array record");

} // namespace configdata

// Configuration allowed operations (0x04070000 / 4/9, 4 bytes).
namespace configallowed {
constexpr std::size_t kSize = 4;
constexpr BitField kAddConfigAllowed{0, 4, 0, 1};
constexpr BitField kClearConfigAllowed{0, 4, 1, 1};
constexpr BitField kMakeEpd{0, 4, 3, 1};
} // namespace configallowed

} // namespace drovex
