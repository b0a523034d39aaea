/*
 * Answers a recommended operation with the descriptor its own resource would give: the operation
 * becomes a path, the path is matched to a row of BatteryPlugin, and the answer is built in place.
 * The builder function hands this out behind the support interface.
 */
#include "plugins/energypack/RecommendedEnergyPackOperations.h"

#include "plugins/energypack/RecommendedEnergyPackOperationsBuilder.h"
#include "plugins/framework/OperationRows.h"

#include "common/JsonConstants.h"

#include <string>

namespace plugins {

json::UnknownElement
BatteryPlugin::RecommendedOperations::descriptor(const support::RecommendedOperation& operation) const
{
    const std::string path = support::operationPath(operation);
    const http::HTTPCommand& command = m_plugin.command();
    RequestTarget params;
    const OperationRow* row = rowTargetOf(getRowsOf<BatteryPlugin>(), path, m_plugin.host(), command, params);
    // The row is tested before its name is read; a path without a row and a row of another
    // operation both give null.
    if (row == nullptr || row->name != constants::JsonConstants::TYPE_LEARN) {
        return json::UnknownElement(json::Null());
    }
    json::Object answer;
    answerLearnDescriptor(command, params, command.getURIPrefix() + path, answer, false);
    return descriptorValue(answer);
}

namespace energypack {

std::unique_ptr<support::RecommendedOperations> recommendedEnergyPackOperations(const BasePlugin& plugin)
{
    return std::make_unique<BatteryPlugin::RecommendedOperations>(plugin);
}

} // namespace energypack
} // namespace plugins
