#pragma once

// Event-log list (0x01040300 / 7/1): a count, 4 bytes, then the event
// details (256 bytes each) from offset 8.

#include "controllerlib/RecordAccess.h"

#include <cstddef>

namespace drovex {
namespace eventlist {
constexpr Field kCount{0, 4};
constexpr std::size_t kEntries = 8;
constexpr std::size_t kEntrySize = 256;
// The command's mailbox (and the legacy parameters): start sequence at 0-3, filter at 4-7.
constexpr Field kStartSequence{0, 4};
constexpr std::size_t kFilter = 4;
} // namespace eventlist
} // namespace drovex
