#include "plugins/model/CreationFailures.h"

#include "utils/Exceptions.h"
#include "utils/Logger.h"

namespace plugins {
namespace model {

support::Reply::Status refuseCreation(support::Reply& reply, const CreationSource& source, unsigned int code,
                                      const std::string& message)
{
    const std::string text = utils::AppException::render(source.file, source.line, message);
    utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % text;
    return reply.creationAborted(code, text);
}

support::Reply::Status refuseTooFewDrives(support::Reply& reply, const std::string& message)
{
    utils::formatted_log_t(utils::WARNING, "creation refused: %1%") % message;
    return reply.tooFewDrivesForLevel(message);
}

support::Reply::Status refuseCreationRequest(support::Reply& reply, const std::string& message)
{
    utils::formatted_log_t(utils::WARNING, "creation refused: %1%") % message;
    return reply.creationRequestRefused(message);
}

support::Reply::Status creationUnreadable(support::Reply& reply, const std::string& why)
{
    utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % why;
    return reply.refusedWithoutBodyTimeout();
}

} // namespace model
} // namespace plugins
