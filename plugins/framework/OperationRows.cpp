/*
 * Finds the operation row that a path names and prepares the target its handler expects. Templates
 * are split once into rows, then a path's segments are compared with each row in order and the
 * first equal one wins. Access is decided only after the target holds that row's path values.
 */
#include "plugins/framework/OperationRows.h"

#include "plugins/framework/RouteAccess.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"

namespace plugins {

OperationRow operationRow(const std::string& uriTemplate, const RouteFacts& facts)
{
    http::RestApi::Segments segments = http::RestApi::splitSegments(uriTemplate);
    // Copied before the segments are moved into the row below.
    std::string name = segments.empty() ? std::string() : segments.back().text;
    return {std::move(segments), &facts, std::move(name)};
}

const OperationRow* rowTargetOf(const std::vector<OperationRow>& rows, const std::string& path,
                                const PluginHost& host, const http::HTTPCommand& command,
                                RequestTarget& target)
{
    const http::RestApi::Segments asked = http::RestApi::splitSegments(path);
    ParameterMap values;
    for (const OperationRow& row : rows) {
        values.clear();
        if (http::RestApi::matchSegments(row.segments, asked, &values) == http::RestApi::Match::EQUAL) {
            // As the dispatch hands a row's handler its target.
            target = RequestTarget(values);
            decideHandlerTarget(host, *row.facts, command, target);
            return &row;
        }
    }
    return nullptr;
}

json::UnknownElement descriptorValue(json::Object& answer)
{
    const json::Object::iterator value = answer.Find(constants::JsonConstants::VALUE);
    // The element is moved out, so take it only once from an answer.
    return value == answer.end() ? json::UnknownElement(json::Null()) : std::move(value->element);
}

} // namespace plugins
