/*
 * Builds the descriptor of a recommended operation by running that operation's own body within the
 * process. The operation's path is matched against the plugin's rows, which fills the parameters
 * and yields a name; the name selects the body from the operations list's table. The body then
 * runs inside a request frame, and its value is taken out of the answer.
 */
#include "plugins/virtualdriveoperations/RecommendedVirtualDriveOperationsBuilder.h"

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/OperationRows.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include <string>

namespace plugins {
namespace vdops {

namespace {

const FramePolicy POLICY = {"plugins::vdops::RecommendedVirtualDriveOperations::descriptor"};

class RecommendedVirtualDriveOperations final : public support::RecommendedOperations {
public:
    explicit RecommendedVirtualDriveOperations(const BasePlugin& plugin) : m_plugin(plugin) {}

    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override
    {
        const std::string path = support::operationPath(operation);
        const http::HTTPCommand& command = m_plugin.command();
        RequestTarget params;
        const OperationRow* row =
            rowTargetOf(getRowsOf<VirtualDriveOperationsPlugin>(), path, m_plugin.host(), command, params);
        // A path that matches no row and a row whose name is no operation type both end in a null
        // body, and so in JSON null.
        const DescriptorBody body = row == nullptr ? nullptr : descriptorBody(row->name);
        if (body == nullptr) {
            return json::UnknownElement(json::Null());
        }
        json::Object answer;
        // The status is not looked at: the result is drawn from the answer document alone.
        runFrameAt(
            command, command.getURIPrefix() + path, POLICY, params, answer,
            [&](const VirtualDriveRequest& r, support::Reply& reply) { return body(r, reply, answer); });
        return descriptorValue(answer);
    }

private:
    // Not owned: the plugin has to outlive this object.
    const BasePlugin& m_plugin;
};

} // namespace

std::unique_ptr<support::RecommendedOperations> recommendedVirtualDriveOperations(const BasePlugin& plugin)
{
    return std::make_unique<RecommendedVirtualDriveOperations>(plugin);
}

} // namespace vdops
} // namespace plugins
