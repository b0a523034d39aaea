/*
 * Logs a failed command's status and answers the request with it, its error text, the request URI
 * and the given HTTP status.
 */
#include "plugins/family/bk/BKDocumentContext.h"

#include "utils/Logger.h"

namespace plugins {
namespace bk {

void writeCommandFailure(BKDocumentContext& context, int status, support::Reply::Status httpStatus)
{
    utils::formatted_log_t(ERROR, "nRetValue:  %1% ") % status;
    context.reply.commandFailure(status, context.access.errorText(status), context.requestUri, httpStatus);
}

} // namespace bk
} // namespace plugins
