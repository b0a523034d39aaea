/*
 * Runs one element's work and turns a StatusException it throws into a reply on that element's own
 * answer.
 */
#include "plugins/support/ElementAnswer.h"

#include "utils/Exceptions.h"

namespace plugins {
namespace support {

Reply::Status answerElement(json::Object& answer, const std::function<Reply::Status()>& work)
{
    try {
        return work();
    } catch (const utils::StatusException& error) {
        Reply reply(answer);
        return reply.exceptionRaised(error);
    }
}

} // namespace support
} // namespace plugins
