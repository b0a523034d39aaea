#include "NeighbourStandIns.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"
#include "plugins/model/VirtualDriveOperationAnswers.h"
#include "plugins/physicaldisk/PhysicalDiskPluginProxy.h"
#include "support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"
#include "utils/Conversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace drivetest {

// The state is built on the first call and lives as long as the process, so whatever one test
// leaves in it is seen by the next until it is cleared.
Neighbours& neighbours()
{
    static Neighbours state;
    return state;
}

namespace {

using Status = http::HTTPCommand::HTTPStatus_;

// What the test put in neighbours() for `uri`, 404 without it; the call recorded.
Status recorded(const char* verb, const std::string& uri, const json::Object& request, json::Object& response)
{
    // The call is logged before the lookup, so a test also sees the requests it prepared no answer
    // for.
    neighbours().calls.push_back({verb, uri, request});
    const auto found = neighbours().answers.find(uri);
    if (found == neighbours().answers.end()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    response = found->second;
    const auto status = neighbours().statuses.find(uri);
    // A status counts only together with an answer: a path that has just a status has already left
    // with 404 above, with the response untouched.
    return static_cast<Status>(status == neighbours().statuses.end() ? 200 : status->second);
}

// The array scan as the stand-in answers it.
plugins::model::ArrayHelperAnswer standInScan(const std::string& serverId, const std::string& controllerText,
                                              const std::string&)
{
    // The path says "controller" here, while the group list below uses "controllers"; the key a
    // test stores must match exactly.
    const std::string uri = "/servers/" + serverId + "/controller/" + controllerText + "/arrayhelper";
    neighbours().calls.push_back({"GET", uri, json::Object()});
    const auto found = neighbours().answers.find(uri);
    if (found == neighbours().answers.end()) {
        // The answer carries an empty object, not a null pointer, so the caller can read the
        // document even after a 404.
        return {http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, std::make_shared<const json::Object>()};
    }
    const auto status = neighbours().statuses.find(uri);
    return {static_cast<http::HTTPCommand::HTTPStatus_>(
                status == neighbours().statuses.end() ? 200 : status->second),
            std::make_shared<const json::Object>(found->second)};
}

// The virtual drives of a drive group as the stand-in answers its list's
// path: the target id of each listed document, with the document.
plugins::model::ListedVirtualDrives standInGroupList(const plugins::BasePlugin&,
                                                     const plugins::model::GroupQuery& query)
{
    json::Object response;
    plugins::model::ListedVirtualDrives listed;
    listed.status = recorded("GET",
                             "/servers/" + query.serverId + "/controllers/" + query.controller.text() +
                                 "/driveGroups/" + query.groupText + "/virtualDrives",
                             json::Object(), response);
    // After a 404 the response is still empty, so no "values" is found and the list stays empty.
    const auto values = response.Find("values");
    if (values != response.end()) {
        for (const json::UnknownElement& entry : static_cast<const json::Array&>(values->element)) {
            // Each listed document needs a numeric properties.targetId. The cast keeps 8 bits, so
            // an id of 260 would be listed as 4.
            const json::Number& targetId = entry["properties"]["targetId"];
            listed.drives.push_back({static_cast<std::uint8_t>(targetId.Value()), entry});
        }
    }
    // The body is passed on as the failure only when the status does not count as listed, so a
    // good answer leaves that member as it was.
    if (!listed.listed()) {
        listed.failure = response;
    }
    return listed;
}

// A virtual drive's operation as the stand-in answers it, recorded by its
// request URI without the prefix.
Status standInDescriptor(const plugins::model::VirtualDriveOperationTarget& target,
                         const json::Object& request, json::Object& response)
{
    return recorded("GET", utils::Conversion::trimPrefixURI(target.uri), request, response);
}

Status standInAction(const plugins::model::VirtualDriveOperationTarget& target, const json::Object& request,
                     json::Object& response)
{
    return recorded("POST", utils::Conversion::trimPrefixURI(target.uri), request, response);
}

} // namespace

void standInForNeighbours(launcher::Hubrex* hubrex)
{
    plugins::model::setArrayHelperSource(&standInScan);
    // The drive plugin's proxy passes the stand-ins to its plugins.
    testsupport::registerForEveryApi<testsupport::StandInOf<plugins::PhysicalDiskPluginProxy>>(
        hubrex, plugins::physicaldisk::DriveNeighbours{&standInDescriptor, &standInDescriptor, &standInAction,
                                                       &standInGroupList});
}

} // namespace drivetest
