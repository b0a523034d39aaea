#pragma once

// What the accept loop does with a failed FCGX_Accept_r: the result is the
// negated errno (or another negative value of libfcgi).

#include "hubrex_export.h"

namespace launcher {

enum class AcceptFailure {
    Transient, // out of descriptors, interrupted: log, pause briefly, accept again
    Persistent // anything else: stop the server in order and report failure
};

HUBREX_EXPORT AcceptFailure classifyAcceptFailure(int acceptResult);

} // namespace launcher
