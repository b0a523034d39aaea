#pragma once

// At start, before anything is written: the new files that replacing writes
// (utils/AtomicFile.h) left behind in the folders the server writes whole
// files to, when an earlier run was killed in the middle of one, are removed.

#include "hubrex_export.h"

#include <cstddef>

namespace launcher {

// The configuration folder, the alert configuration's, the events files',
// the managed-server lists' and the reports'; with them the firmware
// folder's unfinished uploads and those past `upload_retention`
// (plugins/support/UploadRecords.h). The number of files removed.
HUBREX_EXPORT std::size_t clearStaleTemporaries();

} // namespace launcher
