#include "plugins/family/common/BKDocumentContext.h"

namespace plugins {
namespace bk {

void writeCommandFailure(BKDocumentContext& context, int status)
{
    context.reply.replacingFailure().commandFailure(status, context.access.errorText(status),
                                                    context.requestUri);
}

void writeCommandFailureWithOk(BKDocumentContext& context, int status)
{
    context.reply.replacingFailure().commandFailureWithOk(status, context.access.errorText(status),
                                                          context.requestUri);
}

} // namespace bk
} // namespace plugins
