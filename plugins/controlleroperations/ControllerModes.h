#pragma once

// What the personality and behaviour operations read first: the
// controller's information record and, when it supports personality change,
// its personality record.

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace ctrlops {

struct FrameRequest;

struct HUBREX_EXPORT ControllerModes {
    std::vector<std::uint8_t> info;        // CtrlInfo
    std::vector<std::uint8_t> personality; // PersonalityInfo; zeros when not read
    std::uint64_t support = 0;             // supportPersonalityChange: 0 none, 1 full, 2 read-only
    bool pinned = false;                   // the controller holds pinned cache
    std::uint8_t current = 0;              // personality code in force
    std::uint8_t pending = 0;              // pending personality code, 0: none

    // Reads CtrlInfo (slot 2) and, with `support` not 0, PersonalityInfo
    // (slot 7); the status of the read that failed, else 0.
    int read(const FrameRequest& request);
};

} // namespace ctrlops
} // namespace plugins
