/*
 * Sorts a failed accept by its errno: a result of -EMFILE is negated to EMFILE and gives
 * Transient.
 */
#include "launcher/AcceptErrors.h"

#include <cerrno>

namespace launcher {

AcceptFailure classifyAcceptFailure(int acceptResult)
{
    switch (-acceptResult) {
    case EMFILE:
    case ENFILE:
    case EINTR:
    case ENOBUFS:
    case ENOMEM:
    case ECONNABORTED:
        return AcceptFailure::Transient;
    default:
        return AcceptFailure::Persistent;
    }
}

} // namespace launcher
