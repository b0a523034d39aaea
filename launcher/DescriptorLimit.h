#pragma once

// Every connection nginx opens to the server, kept or waiting for its
// request, holds a descriptor: the web front raises the process's soft limit
// on open files to its hard limit before it listens, so that a burst of
// connections is accepted rather than left in the backlog for want of
// descriptors. The limit reached is returned (for the log).
//
// A part of the limit is kept in reserve for what a request opens itself
// (a logon's PAM files and LDAP socket, a controller's connection, the copy
// of a request taken from its socket): the accept loop closes the waiting
// connections that have waited longest before connections take it.

#include "hubrex_export.h"

namespace launcher {

HUBREX_EXPORT unsigned long raiseDescriptorLimit();

// The process's soft limit on open files now (0 when it cannot be read).
HUBREX_EXPORT unsigned long descriptorLimit();
// The descriptors the process has open now (0 when they cannot be counted).
HUBREX_EXPORT unsigned long openDescriptors();
// The descriptors of the limit that connections leave free: a quarter of a
// small limit, 256 of a larger one.
HUBREX_EXPORT unsigned long descriptorReserve(unsigned long limit);

} // namespace launcher
