#pragma once

// The answer of the event handler's DELETE "/user_" (a session's end of
// event delivery) as its senders read it: 404 names a session that never
// registered for events (or whose registration already ended), which has
// nothing to unregister and is no failure.

#include "http/HTTPCommand.h"

namespace plugins {
namespace support {

inline bool eventUserDeletionFailed(http::HTTPCommand::HTTPStatus_ status)
{
    return status != http::HTTPCommand::HTTP_SUCCESS_OK &&
           status != http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
}

} // namespace support
} // namespace plugins
