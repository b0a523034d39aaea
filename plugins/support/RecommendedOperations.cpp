#include "plugins/support/RecommendedOperations.h"

namespace plugins {
namespace support {

json::UnknownElement NoRecommendedOperations::descriptor(const RecommendedOperation& /*operation*/) const
{
    return json::UnknownElement(json::Null());
}

} // namespace support
} // namespace plugins
