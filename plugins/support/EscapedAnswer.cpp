#include "plugins/support/EscapedAnswer.h"

#include "plugins/support/Reply.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

namespace plugins {
namespace support {

namespace {

void logEscaped(const std::string& restApi, const char* text)
{
    utils::formatted_log_t(utils::ERROR, "error while processing REST command='%1%' error:%2%") % restApi %
        text;
}

} // namespace

void answerEscaped(json::Object& body, http::HTTPCommand::HTTPStatus_& status,
                   const std::exception_ptr& escaped, const std::string& restApi)
{
    try {
        std::rethrow_exception(escaped);
    } catch (const utils::StatusException& error) {
        Reply reply(body);
        status = reply.exceptionRaised(error);
        return;
    } catch (const std::exception& error) {
        logEscaped(restApi, error.what());
    } catch (...) {
        logEscaped(restApi, "unknown exception");
    }
    // Anything else is the server's own fault, whatever its kind (the JSON
    // model's exception and a plain AppException among them): a handler that
    // failed half way leaves no half-built document behind.
    body = json::Object();
    Reply reply(body);
    status = reply.internalFailure();
}

} // namespace support
} // namespace plugins
