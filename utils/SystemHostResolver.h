#pragma once

// Name resolution with getaddrinfo into a per-thread host entry (never the
// shared static buffer of gethostbyname).

#include "utils/System.h"

namespace utils {
namespace hostresolver {

// Resolves a host name, else a dotted IPv4 address; null when both fail.
// The entry belongs to the calling thread until its next call.
UTILITY_EXPORT const HostEntry* resolve(const std::string& host);

// Whether a host name resolves to an address, without a log line; the
// thread's entry is replaced as by resolve.
UTILITY_EXPORT bool resolves(const std::string& host);

// Dotted text of the first address of an IPv4 entry; empty otherwise.
UTILITY_EXPORT std::string firstIPv4Text(const HostEntry* entry);

} // namespace hostresolver
} // namespace utils
