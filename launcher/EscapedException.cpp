#include "launcher/EscapedException.h"

#include "plugins/support/Reply.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "json/Exception.h"

namespace launcher {

namespace {

void logEscaped(const std::string& restApi, const char* text)
{
    utils::formatted_log_t(utils::ERROR, "error while processing REST command='%1%' error:%2%") % restApi %
        text;
}

} // namespace

void answerEscapedException(http::HTTPCommand& command, const std::exception_ptr& escaped,
                            const std::string& restApi)
{
    json::Object& body = command.getResponseBody();
    try {
        std::rethrow_exception(escaped);
    } catch (const utils::StatusException& error) {
        plugins::support::Reply reply(body);
        command.setResponseStatus(reply.exceptionRaised(error));
        return;
    } catch (const json::Exception& error) {
        logEscaped(restApi, error.what());
        return;
    } catch (const utils::AppException& error) {
        logEscaped(restApi, error.what());
        return;
    } catch (const std::exception& error) {
        logEscaped(restApi, error.what());
    } catch (...) {
        logEscaped(restApi, "unknown exception");
    }
    // A handler that failed half way leaves no half-built document behind.
    body = json::Object();
    plugins::support::Reply reply(body);
    command.setResponseStatus(reply.internalFailure());
}

} // namespace launcher
