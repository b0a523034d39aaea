#pragma once

// What a handler let escape becomes its request's answer here
// (plugins/support/EscapedAnswer.h says how). The answer is built after the
// handler's catch block has ended, so that the catch itself allocates
// nothing; should building it fail as well (memory exhausted), that failure
// leaves this function for the job's ready-made answer.

#include "http/HTTPCommand.h"

#include <exception>
#include <string>

namespace launcher {

// Sets the command's response status and body for the escaped exception and
// logs it once, naming the request's REST API.
void answerEscapedException(http::HTTPCommand& command, const std::exception_ptr& escaped,
                            const std::string& restApi);

} // namespace launcher
