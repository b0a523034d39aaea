#pragma once

// Every connection nginx opens to the server, kept or waiting for its
// request, holds a descriptor: the web front raises the process's soft limit
// on open files to its hard limit before it listens, so that a burst of
// connections is accepted rather than left in the backlog for want of
// descriptors. The limit reached is returned (for the log).

#include "hubrex_export.h"

namespace launcher {

HUBREX_EXPORT unsigned long raiseDescriptorLimit();

} // namespace launcher
