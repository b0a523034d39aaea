#include "plugins/physicaldisk/RecommendedDriveOperations.h"

#include "plugins/framework/RouteAccess.h"
#include "plugins/model/DriveListAnswer.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveListBuilder.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "http/RestApi.h"

#include <string>
#include <vector>

namespace plugins {
namespace physicaldisk {

namespace {

// A GET row of the drive plugin's table with its template's segments.
struct GetRow {
    http::RestApi::Segments segments;
    const RouteFacts* facts;
    std::string name; // the template's last segment
};

const std::vector<GetRow>& getRows()
{
    static const std::vector<GetRow> rows = [] {
        std::vector<GetRow> made;
        for (const Route<PhysicalDiskPlugin>& row : PhysicalDiskPlugin::routes()) {
            if (row.verb != http::RestApi::GET) {
                continue;
            }
            http::RestApi::Segments segments = http::RestApi::splitSegments(row.uriTemplate);
            std::string name = segments.empty() ? std::string() : segments.back().text;
            made.push_back({std::move(segments), &row.facts, std::move(name)});
        }
        return made;
    }();
    return rows;
}

// The GET row that `path` names, as the request core matches it, with the
// path's values; null for none.
const GetRow* rowOf(const std::string& path, ParameterMap& values)
{
    const http::RestApi::Segments asked = http::RestApi::splitSegments(path);
    for (const GetRow& row : getRows()) {
        values.clear();
        if (http::RestApi::matchSegments(row.segments, asked, &values) == http::RestApi::Match::EQUAL) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

json::UnknownElement
RecommendedDriveOperations::descriptor(const support::RecommendedOperation& operation) const
{
    const std::string path = support::operationPath(operation);
    ParameterMap values;
    const GetRow* row = rowOf(path, values);
    DescriptorBody body = nullptr;
    const char* handler = nullptr;
    if (row == nullptr || !descriptorBodyOf(row->name, body, handler)) {
        return json::UnknownElement(json::Null());
    }
    const http::HTTPCommand& command = m_plugin.command();
    const PluginHost& host = m_plugin.host();
    RequestTarget params = model::inProcessTarget(values, support::sessionIdText(command));
    params.decideAccess(decidedAccess(host, *row->facts, command));
    json::Object answer;
    support::Reply reply(answer);
    guardAll(reply, handler, [&]() {
        DriveRequest drive;
        if (!openDriveRequest(host, command, params, Opening::Get, reply, drive)) {
            return reply.status();
        }
        drive.uri = command.getURIPrefix() + path;
        return body(m_plugin, drive, json::Object(), reply, answer);
    });
    const json::Object::iterator value = answer.Find(constants::JsonConstants::VALUE);
    return value == answer.end() ? json::UnknownElement(json::Null()) : std::move(value->element);
}

http::HTTPCommand::HTTPStatus_ driveListAt(const BasePlugin& plugin, const std::string& serverId,
                                           const std::string& controllerText, const std::string& session,
                                           json::Object& response)
{
    return model::driveListAt(RecommendedDriveOperations(plugin), serverId, controllerText, session,
                              response);
}

} // namespace physicaldisk
} // namespace plugins
