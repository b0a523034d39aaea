#pragma once

// The answer to what a handler let escape, in one place: the request core
// gives it to every request (launcher/EscapedException.h), and the array
// scan built in process gives it as that resource's request would have.
// - a PluginException answers 500 with its status code and message, an
//   InputException 400 with its own;
// - anything else is the server's fault, never the request's (a handler
//   reads its request without exceptions: json::find, findQueryValue), and
//   answers 500 {1, "failure"} with nothing of what the handler wrote: the
//   JSON model's exception, a plain AppException, memory exhausted.

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <exception>
#include <string>

namespace plugins {
namespace support {

// Sets `status` (the request's starting status on the way in) and `body` for
// the escaped exception and logs it once, naming the request's REST API.
HUBREX_EXPORT void answerEscaped(json::Object& body, http::HTTPCommand::HTTPStatus_& status,
                                 const std::exception_ptr& escaped, const std::string& restApi);

} // namespace support
} // namespace plugins
