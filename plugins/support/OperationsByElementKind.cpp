/*
 * Hands each recommended operation to the source listed for its element's kind, taken from the
 * element's first path segment; the first match in list order answers.
 */
#include "plugins/support/OperationsByElementKind.h"

#include <strings.h>

#include <string>

namespace plugins {
namespace support {

namespace {

// The first segment of "/<segment>/..."; empty for the controller itself.
std::string kindOf(const std::string& element)
{
    const std::size_t start = element.find_first_not_of('/');
    if (start == std::string::npos) {
        return std::string();
    }
    // For "/physicalDevices/9" start is 1 and the next slash is at 16, giving 15 characters; with
    // no further slash, substr stops at the end of the text.
    return element.substr(start, element.find('/', start) - start);
}

} // namespace

json::UnknownElement OperationsByElementKind::descriptor(const RecommendedOperation& operation) const
{
    const std::string kind = kindOf(operation.element);
    for (const ElementKindSource& each : m_kinds) {
        if (strcasecmp(kind.c_str(), each.segment) == 0) {
            return each.source->descriptor(operation);
        }
    }
    return json::UnknownElement(json::Null());
}

} // namespace support
} // namespace plugins
