#pragma once

// The GET rows of an element's operations, for a descriptor built in process
// by the call its own GET runs (a recommended operation's,
// plugins/support/RecommendedOperations.h): the row that a path names, as the
// request core matches it, and the target the dispatch would hand that row's
// handler: the path's values, the session of the request being answered and
// the access the row decides for that session.
//
//     RequestTarget params;
//     const OperationRow* row = rowTargetOf(getRowsOf<PhysicalDiskPlugin>(), path, host, command, params);

#include "plugins/framework/RequestTarget.h"
#include "plugins/framework/RouteTable.h"

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "json/Elements.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {

class PluginHost;

// A GET row with its template's segments.
struct OperationRow {
    http::RestApi::Segments segments;
    const RouteFacts* facts;
    std::string name; // the template's last segment ("REBUILD")
};

HUBREX_EXPORT OperationRow operationRow(const std::string& uriTemplate, const RouteFacts& facts);

// The GET rows of plugin P's table, in its order.
template <class P> const std::vector<OperationRow>& getRowsOf()
{
    static const std::vector<OperationRow> rows = [] {
        std::vector<OperationRow> made;
        for (const Route<P>& row : P::routes()) {
            if (row.verb == http::RestApi::GET) {
                made.push_back(operationRow(row.uriTemplate, row.facts));
            }
        }
        return made;
    }();
    return rows;
}

// The row of `rows` that `path` (no URI prefix) names, and in `target` what
// its handler is handed for the request `command` on `host`; null for none.
HUBREX_EXPORT const OperationRow* rowTargetOf(const std::vector<OperationRow>& rows, const std::string& path,
                                              const PluginHost& host, const http::HTTPCommand& command,
                                              RequestTarget& target);

// The "value" of a descriptor GET's answer, taken out of it; null when it
// holds none (a failure).
HUBREX_EXPORT json::UnknownElement descriptorValue(json::Object& answer);

} // namespace plugins
