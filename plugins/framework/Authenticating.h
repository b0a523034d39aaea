#pragma once

// What the plugin manager asks of the authentication proxy (plugin type 1)
// before a REST API that requires a session runs: the verdict on the
// command's session (200, or 401, 403, 410). The proxy answers it itself,
// with no plugin object made for it.

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT Authenticating {
public:
    virtual ~Authenticating();
    virtual http::HTTPCommand::HTTPStatus_ authenticate(const http::HTTPCommand& command) const = 0;
};

} // namespace plugins
