#include "plugins/family/common/BKDocumentContext.h"

namespace plugins {
namespace bk {

void writeCommandFailure(BKDocumentContext& context, int status, support::Reply::Status httpStatus)
{
    context.reply.commandFailure(status, context.access.errorText(status), context.requestUri, httpStatus);
}

} // namespace bk
} // namespace plugins
