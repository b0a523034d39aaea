#pragma once

// Runs one step of a long-lived thread so that an exception ends only that
// step: it is logged (never throwing, see logQuietly) and the thread goes on
// with its duty.
//
//     for (;;) {
//         utils::runContained([&] { pollOnce(); }, "address monitor: a poll failed");
//         ...
//     }

#include "utils/Logger.h"

namespace utils {

// True when the step ended normally.
template <class Step> bool runContained(Step&& step, const char* failureText) noexcept
{
    bool escaped = false;
    try {
        step();
    } catch (...) {
        escaped = true;
    }
    if (escaped) {
        logQuietly(ERROR, failureText);
    }
    return !escaped;
}

} // namespace utils
