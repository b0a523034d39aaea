#pragma once

// The levels of the process log. Levels are single bits; the configuration
// holds a threshold, and a line is written when its level does not exceed it.

namespace utils {

enum log_level_t {
    NOLOG = 0,
    // Written at every threshold: what an operator is told at any level.
    NOTICE = NOLOG,
    CRITICAL = 1,
    ERROR = 2,
    WARNING = 4,
    INFO = 8,
    DEBUG = 16,
    FUNCTION_ENTRY = 32
};

} // namespace utils
