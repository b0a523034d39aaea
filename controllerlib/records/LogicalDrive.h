#pragma once

// Logical-drive records: the list, the information record, progress and the
// 32-byte properties record.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

enum LdState : std::uint8_t {
    kLdOffline = 0,
    kLdPartiallyDegraded = 1,
    kLdDegraded = 2,
    kLdOptimal = 3,
};

// Progress bits of a logical drive (LDInfo / LDProgress active and pause words).
enum LdProgressBit : std::uint32_t {
    kLdProgCc = 1,
    kLdProgBgi = 2,
    kLdProgInit = 4,
    kLdProgRecon = 8,
    kLdProgErase = 16, // reports in the CC block
};

// A logical-drive reference: target id and sequence number (the first 4 bytes of LDInfo).
namespace ldref {
constexpr std::size_t kSize = 4;
constexpr Field kTargetId{0, 1};
constexpr Field kSequence{2, 2};
} // namespace ldref

// Logical drive list (0x03010000 / 1/13, 4104 bytes).
namespace ldlist {
constexpr std::size_t kSize = 4104;
constexpr Field kCount{0x00, 4};
constexpr std::size_t kEntries = 0x08;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kMaxEntries = 256;
constexpr Field kTargetId{0x00, 1}; // relative to the entry; entry bytes 0-3 are the reference
} // namespace ldlist

// Logical drive information (0x03020000 / 3/0, 384 bytes).
namespace ldinfo {
constexpr std::size_t kSize = 384;
constexpr Field kTargetId{0, 1};
constexpr Field kSequence{2, 2};
// LDInfo starts with the logical drive's 256-byte configuration record
// (the same layout as a ConfigData logical-drive record).
constexpr Field kPrimaryRaidLevel{32, 1};
constexpr Field kSpanDepth{37, 1};
constexpr Field kState{0x26, 1};
constexpr Field kEncryptionType{42, 1}; // 0 none, 1 drive-based (self-encrypting drives), 2 controller-based
constexpr Field kIsSscd{47, 1};
constexpr Field kPiType{49, 1};
constexpr BitField kIsEpd{0x34, 1, 2, 1};
constexpr Field kSizeBlocks{256, 8}; // the drive's size in blocks
constexpr BitField kTandrilExclusiveToPeer{303, 1, 2, 1};
constexpr BitField kPeerHasNoAccess{303, 1, 3, 1};
constexpr Field kCreationTimeStamp{320, 4}; // big-endian seconds since 2000-01-01 local time
constexpr Field kProgActive{264, 4};
constexpr Field kProgCc{268, 4}; // also erase
constexpr Field kProgBgi{272, 4};
constexpr Field kProgInit{276, 4};
constexpr Field kProgRecon{280, 4};
constexpr Field kProgPause{288, 4};
constexpr Field kAllowedOps{368, 4};
constexpr BitField kAllowStartFgi{368, 4, 0, 1};
constexpr BitField kAllowStartCc{368, 4, 2, 1};
constexpr BitField kAllowStopCc{368, 4, 3, 1};
constexpr BitField kAllowStartRecon{368, 4, 4, 1};
constexpr BitField kAllowDelete{368, 4, 5, 1};
constexpr BitField kSscCacheable{368, 4, 14, 1}; // the SSD cache may serve the drive
constexpr BitField kAllowCcPausedShown{368, 4, 18, 1};
constexpr BitField kAllowStartEraseNonSed{368, 4, 21, 1};
constexpr BitField kAllowStopEraseNonSed{368, 4, 22, 1};
constexpr BitField kFullFgiDisallowed{368, 4, 24, 1};
constexpr BitField kAllowHide{368, 4, 29, 1};
constexpr BitField kAllowUnhide{368, 4, 30, 1};
// Bits of the progInfo active and pause words (kProgActive, kProgPause).
constexpr std::uint32_t kOpCc = 1u << 0;
constexpr std::uint32_t kOpBgi = 1u << 1;
constexpr std::uint32_t kOpInit = 1u << 2;
constexpr std::uint32_t kOpRecon = 1u << 3;
constexpr std::uint32_t kOpErase = 1u << 4;
constexpr BitField kAllowSecurity{368, 4, 6, 1};
constexpr BitField kAllowDisablePi{368, 4, 26, 1};
constexpr Field kReconstruction{302, 1}; // 1 while a reconstruction runs
constexpr Field kTransportReady{372, 4};
constexpr BitField kSetTransportReadyAllowed{372, 4, 0, 1};
constexpr BitField kClearTransportReadyAllowed{372, 4, 2, 1}; // the drive is transport ready
} // namespace ldinfo

static_assert(ldlist::kEntries + ldlist::kEntrySize * ldlist::kMaxEntries == ldlist::kSize, "LD list size");

// Logical drive progress (0x03080000 / 3/8, 36 bytes).
namespace ldprogress {
constexpr std::size_t kSize = 36;
constexpr Field kActive{0, 4};
constexpr Field kCc{4, 4}; // also erase
constexpr Field kBgi{8, 4};
constexpr Field kInit{12, 4};
constexpr Field kRecon{16, 4};
constexpr Field kPause{24, 4};
} // namespace ldprogress

// Logical drive properties (0x03040000 / 3/2, 32 bytes).
namespace ldproperties {
constexpr std::size_t kSize = 32;
constexpr Field kTargetId{0, 1};
constexpr Field kSequence{2, 2};
} // namespace ldproperties

} // namespace drovex
