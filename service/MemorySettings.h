#pragma once

// The allocator settings of the server process, set once at the start of
// main before any other thread runs.

namespace service {

void applyMemorySettings();

} // namespace service
