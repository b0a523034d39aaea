/*
 * Joins an operation's parts into its path, and supplies the source that answers null for every
 * operation.
 */
#include "plugins/support/RecommendedOperations.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace support {

std::string operationPath(const RecommendedOperation& operation)
{
    using JC = constants::JsonConstants;
    // The element brings its own leading slash: controller "1" with "/energypack" joins as
    // "1/energypack", and an empty element adds nothing.
    return std::string("/") + JC::SERVERS + "/" + operation.serverId + "/" + JC::CONTROLLERS + "/" +
           operation.controllerText + operation.element + "/" + JC::OPERATIONS + "/" + operation.name;
}

json::UnknownElement NoRecommendedOperations::descriptor(const RecommendedOperation& /*operation*/) const
{
    return json::UnknownElement(json::Null());
}

std::unique_ptr<RecommendedOperations> noRecommendedOperations(const BasePlugin& /*plugin*/)
{
    return std::make_unique<NoRecommendedOperations>();
}

} // namespace support
} // namespace plugins
