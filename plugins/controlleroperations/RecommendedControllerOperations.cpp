#include "plugins/controlleroperations/RecommendedControllerOperationsBuilder.h"

#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"
#include "plugins/framework/OperationRows.h"

#include "http/RestApi.h"
#include "utils/Logger.h"

#include <cstddef>
#include <exception>
#include <string>

namespace plugins {
namespace ctrlops {

namespace {

using P = ControllerOperationsPlugin;

// The handler of the GET row `row` of getRowsOf<P>(), which lists the GET
// rows of P::routes() in their order; null for a row without one.
RouteHandler<P> handlerOf(const OperationRow& row)
{
    const std::vector<OperationRow>& rows = getRowsOf<P>();
    std::size_t wanted = static_cast<std::size_t>(&row - rows.data());
    for (const Route<P>& route : P::routes()) {
        if (route.verb != http::RestApi::GET) {
            continue;
        }
        if (wanted == 0) {
            return route.handler;
        }
        --wanted;
    }
    return nullptr;
}

class RecommendedControllerOperations final : public support::RecommendedOperations {
public:
    explicit RecommendedControllerOperations(const BasePlugin& plugin) : m_plugin(plugin) {}

    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override
    {
        const std::string path = support::operationPath(operation);
        const http::HTTPCommand& command = m_plugin.command();
        RequestTarget params;
        const OperationRow* row = rowTargetOf(getRowsOf<P>(), path, m_plugin.host(), command, params);
        const RouteHandler<P> handler = row == nullptr ? nullptr : handlerOf(*row);
        if (handler == nullptr) {
            return json::UnknownElement(json::Null());
        }
        // The handlers read the operation's URI, its (empty) query and the
        // session from their command: the request's, naming the operation's path.
        const std::unique_ptr<http::HTTPCommand> own(
            command.clone(http::RestApi(http::RestApi::GET, path, false), json::Object()));
        P plugin(own.get(), &proxy());
        json::Object answer;
        try {
            (plugin.*handler)(params, json::Object(), answer);
        } catch (const std::exception& error) {
            utils::formatted_log_t(utils::ERROR, "descriptor of %1% failed: %2%") % path % error.what();
            return json::UnknownElement(json::Null());
        }
        return descriptorValue(answer);
    }

private:
    // The rows' proxy, which lists them for the plugin's binding; its host is
    // the process's (the descriptors' handlers ask none).
    static const ControllerOperationsPluginProxy& proxy()
    {
        static const ControllerOperationsPluginProxy rows(nullptr);
        return rows;
    }

    const BasePlugin& m_plugin;
};

} // namespace

std::unique_ptr<support::RecommendedOperations> recommendedControllerOperations(const BasePlugin& plugin)
{
    return std::make_unique<RecommendedControllerOperations>(plugin);
}

} // namespace ctrlops
} // namespace plugins
