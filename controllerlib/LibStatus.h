#pragma once

// Statuses an edition of the controller access library answers (low 16 bits
// of the entry point's result). The repository passes them up unchanged and
// maps them to program status codes.

#include <cstdint>

namespace drovex {

enum LibStatus : std::uint16_t {
    kStatusOk = 0,
    kStatusInvalidParameter = 3,
    kStatusNotSupported = 5,
    kStatusNotFound = 12,
    kStatusAlreadyInProgress = 15,
    kStatusOtherOperationRunning = 23,
    kStatusLimitReached = 26,
    kStatusWrongState = 27,
    kStatusDoneAfterReboot = 116, // success: the change takes effect after a reboot
};

} // namespace drovex
