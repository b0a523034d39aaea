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
constexpr Field kLogDrvSize{0x0A, 2}; // 256
constexpr Field kSpareCount{0x0C, 2};
constexpr Field kSpareSize{0x0E, 2}; // 40
constexpr std::size_t kHeaderSize = 0x20;
// After the header: the array records, the logical-drive records, then the
// spare entries (40 bytes each, the layout of drovex::sparerecord).
constexpr std::size_t kLegacyFirstReadSize = 872;

// Array record, 288-byte form.
constexpr std::size_t kArraySizeLegacy = 288;
constexpr Field kArrayBlocks{0x00, 8}; // per-drive size in blocks
constexpr Field kArrayNumDrives{0x08, 1};
constexpr Field kArrayRef{0x0A, 2};
constexpr std::size_t kArrayMembers = 0x20;
constexpr std::size_t kArrayMemberSize = 8;
constexpr Field kMemberSlot{0x07, 1}; // relative to the member entry

// Array record, 544-byte (extended) form.
constexpr std::size_t kArraySizeExt = 544;
constexpr Field kArrayExtNumDrives{0x08, 2};
constexpr Field kArrayExtRef{0x0C, 2};
constexpr std::size_t kArrayExtMemberSize = 16;
constexpr Field kExtMemberSlot{0x08, 2};

constexpr std::size_t kMaxArrayMembers = 32;
constexpr Field kMemberDeviceId{0x00, 2}; // relative to the member entry; 0xFFFF: empty
constexpr std::uint16_t kEmptyMember = 0xFFFF;

// Logical-drive record.
constexpr std::size_t kLdRecordSize = 256;
constexpr Field kLdTargetId{0x00, 1};
constexpr TextField kLdName{0x04, 16};
constexpr Field kLdPrimaryRaidLevel{0x20, 1};
constexpr Field kLdRaidQualifier{0x21, 1};
constexpr Field kLdNumDrives{0x24, 1};
constexpr Field kLdSpanDepth{0x25, 1};
constexpr Field kLdState{0x26, 1};
constexpr Field kLdDiskCachePolicy{0x16, 1};
constexpr BitField kLdEmulation{0x19, 1, 3, 1};
constexpr Field kLdPowerSavingSetting{0x1A, 1};
constexpr Field kLdPowerSavingCurrent{0x1B, 1};
constexpr Field kLdStripeSize{0x23, 1}; // a stripe is 2^code blocks
constexpr Field kLdEncryption{0x2A, 1};
constexpr Field kLdIsSscd{0x2F, 1};
constexpr Field kLdPowerSavingOptions{0x30, 1};
constexpr Field kLdDataProtection{0x31, 1};
constexpr BitField kLdSkipInScan{0x34, 1, 2, 1}; // the single-drive volume of an exposed drive
// The policies and conditions of the virtual-drive document.
constexpr Field kLdDefaultCachePolicy{
    0x14, 1}; // bits: 0 write back, 2 read ahead, 3 adaptive, 4 without BBU, 5+6 cached IO
constexpr Field kLdAccessPolicy{0x15,
                                1}; // 0 read-write, 2 read-only, 3 blocked, 14 transport ready, 15 hidden
constexpr Field kLdCurrentCachePolicy{0x17, 1};
constexpr Field kLdNoBgi{0x18, 1}; // 1: background initialisation disabled
constexpr BitField kLdAutoSnapshot{0x19, 1, 0, 1};
constexpr BitField kLdTandrilExclusive{0x19, 1, 2, 1};
constexpr Field kLdInitState{0x27, 1}; // 0 none, 1 fast, 2 full
constexpr Field kLdIsConsistent{0x28, 1};
constexpr Field kLdIsCachePinned{0x2B, 1};
constexpr Field kLdBadBlocksExist{0x2C, 1};
constexpr Field kLdAccessPolicyStatus{0x32, 1}; // 0 in force, 1 SSD cache offline, 2 peer unavailable
constexpr Field kLdCurrentAccessPolicy{0x33, 1};
constexpr BitField kLdRillwayWbEnabled{0x34, 1, 0, 1};
constexpr std::size_t kLdSpans = 0x40; // eight span entries
constexpr std::size_t kLdSpanSize = 24;
constexpr std::size_t kMaxSpans = 8;
constexpr Field kSpanStartBlock{0x00, 8}; // relative to the span: first block on each drive
constexpr Field kSpanNumBlocks{0x08, 8};  // relative to the span: blocks on each drive of the array
constexpr Field kSpanArrayRef{0x10, 2};   // 255: no array
constexpr Field kLdSpan0ArrayRef{0x50, 2};
constexpr std::uint16_t kNoArray = 0xFF;

static_assert(kArrayMembers + kMaxArrayMembers * kArrayMemberSize == kArraySizeLegacy,
              "288-byte array record");
static_assert(kLdSpans + kMaxSpans * kLdSpanSize == kLdRecordSize, "logical-drive record spans");
static_assert(kLdSpans + kSpanArrayRef.offset == kLdSpan0ArrayRef.offset, "first span's array reference");
static_assert(kArrayMembers + kMaxArrayMembers * kArrayExtMemberSize == kArraySizeExt,
              "544-byte array record");

} // namespace configdata

// Configuration allowed operations (0x04070000 / 4/9, 4 bytes).
namespace configallowed {
constexpr std::size_t kSize = 4;
constexpr BitField kAddConfigAllowed{0, 4, 0, 1};
constexpr BitField kClearConfigAllowed{0, 4, 1, 1};
constexpr BitField kPurgeConfigAllowed{0, 4, 2, 1};
constexpr BitField kMakeEpd{0, 4, 3, 1};
} // namespace configallowed

} // namespace drovex
