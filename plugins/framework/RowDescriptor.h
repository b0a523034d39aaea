#pragma once

// A descriptor built by the call of the GET row's handler that a path names,
// for a recommended operation (plugins/support/RecommendedOperations.h) of a
// plugin whose handlers read their URI, query and session from their
// command: the row of P's table that `path` names decides the caller's
// access as the request core would (OperationRows.h), and its handler runs
// on a plugin object over the request's command cloned to `path`, not
// dispatched. Its "value" is the descriptor; null when the path names no GET
// row of P with a handler, or when the handler answers none or throws. A
// family's builder answers another family's part the same way (runGetRow).
//
//     return std::make_unique<RowOperations<ControllerOperationsPlugin,
//     ControllerOperationsPluginProxy>>(plugin);

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/OperationRows.h"
#include "plugins/support/RecommendedOperations.h"

#include "http/RestApi.h"
#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/Object.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace plugins {

// The handler of `row`, a row of getRowsOf<P>(), which lists the GET rows of
// P::routes() in their order; null for a row without one.
template <class P> RouteHandler<P> getRowHandler(const OperationRow& row)
{
    std::size_t wanted = static_cast<std::size_t>(&row - getRowsOf<P>().data());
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

// The answer of the GET row of P's table that `path` (no URI prefix) names
// into `answer` and its status into `status`, its handler run as above for
// the request `plugin` answers; false, with nothing run, when the path names
// no GET row of P with a handler. Proxy is P's proxy, which lists P's rows
// for the plugin object's binding and makes it with the builders P's
// handlers call by default; its host is the process's (a row run so asks
// none).
template <class P, class Proxy>
bool runGetRow(const BasePlugin& plugin, const std::string& path, json::Object& answer,
               http::HTTPCommand::HTTPStatus_& status)
{
    const http::HTTPCommand& command = plugin.command();
    RequestTarget params;
    const OperationRow* row = rowTargetOf(getRowsOf<P>(), path, plugin.host(), command, params);
    const RouteHandler<P> handler = row == nullptr ? nullptr : getRowHandler<P>(*row);
    if (handler == nullptr) {
        return false;
    }
    static const Proxy rows(nullptr);
    const std::unique_ptr<http::HTTPCommand> own(
        command.clone(http::RestApi(http::RestApi::GET, path, false), json::Object()));
    const std::unique_ptr<BasePlugin> made(rows.createPlugin(own.get()));
    status = (static_cast<P&>(*made).*handler)(params, json::Object(), answer);
    return true;
}

template <class P, class Proxy>
json::UnknownElement rowDescriptor(const BasePlugin& plugin, const std::string& path)
{
    json::Object answer;
    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_SUCCESS_OK;
    // The row's handler is run for one descriptor of a list: what it throws leaves that descriptor out, not
    // the list.
    try {
        if (!runGetRow<P, Proxy>(plugin, path, answer, status)) {
            return json::UnknownElement(json::Null());
        }
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "descriptor of %1% failed: %2%") % path % error.what();
        return json::UnknownElement(json::Null());
    }
    return descriptorValue(answer);
}

// The recommended operations whose descriptors P's GET rows answer.
template <class P, class Proxy> class RowOperations final : public support::RecommendedOperations {
public:
    // For the request `plugin` answers: its session and URI prefix.
    explicit RowOperations(const BasePlugin& plugin) : m_plugin(plugin) {}

    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override
    {
        return rowDescriptor<P, Proxy>(m_plugin, support::operationPath(operation));
    }

private:
    const BasePlugin& m_plugin;
};

} // namespace plugins
