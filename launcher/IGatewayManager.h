#pragma once

// The gateway manager of the Gateway library, through which the REST command
// handler sends every command of a gateway installation.

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace launcher {

class HUBREX_EXPORT IGatewayManager {
public:
    virtual http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command) = 0;
    virtual ~IGatewayManager();
};

} // namespace launcher
