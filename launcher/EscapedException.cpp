/*
 * Hands the command's body and a local status to answerEscaped, then stores that status in the
 * command; if the call throws, the store is skipped.
 */
#include "launcher/EscapedException.h"

#include "plugins/support/EscapedAnswer.h"

namespace launcher {

void answerEscapedException(http::HTTPCommand& command, const std::exception_ptr& escaped,
                            const std::string& restApi)
{
    http::HTTPCommand::HTTPStatus_ status = command.getResponseStatus();
    plugins::support::answerEscaped(command.getResponseBody(), status, escaped, restApi);
    command.setResponseStatus(status);
}

} // namespace launcher
