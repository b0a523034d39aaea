#include "NeighbourStandIns.h"

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/DriveGroupReads.h"
#include "tests/support/StandInProxy.h"
#include "utils/Conversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace drivetest {

Neighbours& neighbours()
{
    static Neighbours state;
    return state;
}

namespace {

class NeighbourStandIn : public plugins::BasePlugin {
public:
    NeighbourStandIn(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<NeighbourStandIn>& routes()
    {
        using http::RestApi;
        using P = NeighbourStandIn;
        static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
        static const std::string vd = controller + "/virtualdrives/{virtualdrive_id}/operations";
        static const plugins::RouteTable<P> table = {
            {RestApi::GET, vd + "/ERASE", plugins::Access::Session, &P::get},
            {RestApi::GET, vd + "/INITIALIZATION", plugins::Access::Session, &P::get},
            {RestApi::POST, vd + "/INITIALIZATION", plugins::Access::Session, &P::post},
            {RestApi::GET, controller + "/drivegroups/{drivegroup_id}", plugins::Access::Session, &P::get},
            {RestApi::GET, controller + "/drivegroups/{drivegroup_id}/virtualdrives",
             plugins::Access::Session, &P::get},
            {RestApi::GET, "/servers/{server_id}/controller/{controller_id}/arrayhelper",
             plugins::Access::Session, &P::get},
        };
        return table;
    }

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status answer(const char* verb, const json::Object& request, json::Object& response)
    {
        const std::string uri = utils::Conversion::trimPrefixURI(getHTTPCommand()->getRequestURI());
        neighbours().calls.push_back({verb, uri, request});
        const auto found = neighbours().answers.find(uri);
        if (found == neighbours().answers.end()) {
            return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
        }
        response = found->second;
        const auto status = neighbours().statuses.find(uri);
        return static_cast<Status>(status == neighbours().statuses.end() ? 200 : status->second);
    }
    Status get(const plugins::RequestTarget&, const json::Object& request, json::Object& response)
    {
        return answer("GET", request, response);
    }
    Status post(const plugins::RequestTarget&, const json::Object& request, json::Object& response)
    {
        return answer("POST", request, response);
    }
};

using NeighbourProxy = testsupport::StandInProxy<NeighbourStandIn>;

// The array scan as the stand-in route answers it.
plugins::model::ArrayHelperAnswer standInScan(const std::string& serverId, const std::string& controllerText,
                                              const std::string&)
{
    const std::string uri = "/servers/" + serverId + "/controller/" + controllerText + "/arrayhelper";
    neighbours().calls.push_back({"GET", uri, json::Object()});
    const auto found = neighbours().answers.find(uri);
    if (found == neighbours().answers.end()) {
        return {http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, std::make_shared<const json::Object>()};
    }
    const auto status = neighbours().statuses.find(uri);
    return {static_cast<http::HTTPCommand::HTTPStatus_>(
                status == neighbours().statuses.end() ? 200 : status->second),
            std::make_shared<const json::Object>(found->second)};
}

class NeighbourRegistration : public ::testing::Environment {
public:
    void SetUp() override
    {
        plugins::model::setArrayHelperSource(&standInScan);
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        NeighbourProxy probe(hubrex);
        for (const http::RestApi& api : probe.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new NeighbourProxy(hubrex));
        }
    }
};

::testing::Environment* const registration = ::testing::AddGlobalTestEnvironment(new NeighbourRegistration);

} // namespace
} // namespace drivetest
