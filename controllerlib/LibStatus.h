#pragma once

// Statuses an edition of the controller access library answers (low 16 bits
// of the entry point's result). The repository passes them up unchanged and
// maps them to program status codes.

#include <cstdint>

namespace drovex {

constexpr std::uint16_t kStatusOk = 0;
constexpr std::uint16_t kStatusInvalidParameter = 3;
constexpr std::uint16_t kStatusNotSupported = 5;
constexpr std::uint16_t kStatusNotFound = 12;
constexpr std::uint16_t kStatusAlreadyInProgress = 15;
constexpr std::uint16_t kStatusOtherOperationRunning = 23;
constexpr std::uint16_t kStatusLimitReached = 26;
constexpr std::uint16_t kStatusNoForeignToImport = 59; // the foreign configuration has nothing to import
constexpr std::uint16_t kStatusWrongState = 27;
constexpr std::uint16_t kStatusDoneAfterReboot = 116; // success: the change takes effect after a reboot

} // namespace drovex
