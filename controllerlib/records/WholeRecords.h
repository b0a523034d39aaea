#pragma once

// Sizes of the records that the command table moves whole, whose fields no
// code of this side reads (the records with fields have a header of their
// own: CtrlInfo.h, ControllerSettings.h, PhysicalDrive.h ...); the foreign
// scan's one count word is named beside its size.

#include "controllerlib/RecordAccess.h"

#include <cstddef>

namespace drovex {

// Controller
namespace patrolreadstatus { // getPatrolReadStatus; getCCScheduleStatus answers the same size
constexpr std::size_t kSize = 16;
constexpr Field kState{4, 1}; // the run state of the patrol read or consistency check: 2 active, 4 paused
constexpr std::uint8_t kStateActive = 2;
constexpr std::uint8_t kStatePaused = 4;
} // namespace patrolreadstatus
namespace eventinfo { // getEventInfo
constexpr std::size_t kSize = 20;
}
namespace perfinfo { // enablePerfInfo
constexpr std::size_t kSize = 4;
}
namespace cachedetails { // getCacheDetails
constexpr std::size_t kSize = 312;
}
namespace profileblock { // setControllerProfileInfo
constexpr std::size_t kSize = 24;
}

// Drive security
namespace suggestedkey { // getControllerSuggestedScurityKey
constexpr std::size_t kSize = 32;
}
// Texts are copied into these records as strncpy does: at most the copy
// width, without an end when the text fills it.
namespace createkey { // createKeyController
constexpr std::size_t kSize = 364;
constexpr TextField kKey{0, 33};         // in a 36-byte field
constexpr TextField kPassPhrase{36, 33}; // in a 72-byte field
constexpr TextField kKeyId{108, 256};
// The key-mode byte (mailbox byte 0) the repository sends.
constexpr std::uint8_t kModeLkm = 0;
constexpr std::uint8_t kModeChangeLkm = 4;
constexpr std::uint8_t kModeTpm = 10;
constexpr std::uint8_t kModeEkm = 16;
} // namespace createkey
namespace changekey { // changeKeyController
constexpr std::size_t kSize = 104;
constexpr TextField kVerification{0, 33};
} // namespace changekey
namespace authenticatekey { // authenticateKeyController: the first 32 bytes of a change-key-sized buffer
constexpr std::size_t kSize = 32;
constexpr TextField kVerification{0, 32};
} // namespace authenticatekey
// TTY log chunk (readTTYLogInfo): the piece of the controller's TTY log
// from a byte offset; a chunk of fewer than kFullChunk bytes is the last.
namespace ttylogchunk {
constexpr std::size_t kTransferLength = 21504;
constexpr Field kActualOffset{0, 4};
constexpr Field kActualByteCount{4, 4};
constexpr std::size_t kText = 8;
constexpr std::size_t kMaxText = kTransferLength - kText; // 21,496
constexpr std::uint32_t kFullChunk = 1016;
} // namespace ttylogchunk
namespace pinnedcachelist { // getPinnedCacheList
constexpr std::size_t kSize = 8;
}

// SAS and PHYs
namespace phylist { // getSasPhyList, getControllerPhyConnectionsInfo
constexpr std::size_t kSize = 392;
}
namespace muxmodes { // getSasConfigMuxModeList
constexpr std::size_t kSize = 5;
}
namespace connectors { // getSASConnectors
constexpr std::size_t kSize = 168;
}

// Drives
namespace pdsmart { // getPdSMARTInfo
constexpr std::size_t kSize = 32;
}
namespace ldsofpd { // getLDsofPD
constexpr std::size_t kSize = 260;
}
namespace ddinfo { // getDDInfo
constexpr std::size_t kSize = 22;
}
namespace ssdinfo { // getSSDInfo
constexpr std::size_t kSize = 20;
}

// Logical drives and configuration
namespace vfmap { // getLdAllVfMap
constexpr std::size_t kSize = 32;
}
namespace reconstruction { // performReconstruction
constexpr std::size_t kSize = 136;
constexpr Field kTargetId{0, 1};
constexpr Field kSequence{2, 2}; // the second half of the logical drive's reference
constexpr Field kKind{4, 1};     // 0 same drive count, 1 drives added, 2 drives removed
constexpr Field kRaidLevel{5, 1};
constexpr Field kDriveCount{6, 1};
constexpr Field kPercentage{7, 1}; // of the free space; 0 marks a drive-group migration
constexpr std::size_t kDrives = 8; // entries of 4 bytes: u16 device id, u16 sequence (PDInfo word 2)
constexpr std::size_t kDriveEntrySize = 4;
constexpr std::size_t kMaxDrives = 32;
// CtrlInfo adapterOperations3 bit 5 sets the command's flag byte.
constexpr BitField kCommandFlag{0x7E8, 4, 5, 1};
} // namespace reconstruction
namespace foreignscan { // scanForeignConfig
constexpr std::size_t kSize = 196;
constexpr Field kConfigCount{0x00, 4}; // foreign configurations found
} // namespace foreignscan

// Energy pack and enclosures
namespace bbuvpd { // getBBUVpdInfo
constexpr std::size_t kSize = 64;
}
namespace bbuttystate { // getBBUTtyState
constexpr std::size_t kSize = 1;
}
namespace enclosurestatus { // the enclosure status reads, first length
constexpr std::size_t kSize = 2048;
}

} // namespace drovex
