#pragma once

// What a handler let escape becomes its request's answer here, in one place:
// - a PluginException answers 500 with its status code and message, an
//   InputException 400 with its own;
// - the request's own faults that the reading of it raises, the JSON model's
//   exception (a body member missing or of another type) and a plain
//   AppException (a query value or verb that is not there), keep the
//   command's starting status (400 from outside) and what the handler wrote;
// - anything else, the server's fault (memory exhausted among them), answers
//   500 {1, "failure"} with nothing of what the handler wrote.
// The
// answer is built after the handler's catch block has ended, so that the
// catch itself allocates nothing; should building it fail as well (memory
// exhausted), that failure leaves this function for the job's ready-made
// answer.

#include "http/HTTPCommand.h"

#include <exception>
#include <string>

namespace launcher {

// Sets the command's response status and body for the escaped exception and
// logs it once, naming the request's REST API.
void answerEscapedException(http::HTTPCommand& command, const std::exception_ptr& escaped,
                            const std::string& restApi);

} // namespace launcher
