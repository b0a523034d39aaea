#pragma once

// Holds back the messages of the calling thread while it builds something the
// log itself needs (the configuration, the log's own start). A held-back
// message neither waits for the log nor starts it; the thread's next message
// after the last guard ends writes it first. At most a few messages are held.

#include "utility_export.h"

namespace utils {

class UTILITY_EXPORT LogDeferral {
public:
    LogDeferral();
    ~LogDeferral();
    LogDeferral(const LogDeferral&) = delete;
    LogDeferral& operator=(const LogDeferral&) = delete;

    // True while a guard lives on this thread.
    static bool active();
};

} // namespace utils
