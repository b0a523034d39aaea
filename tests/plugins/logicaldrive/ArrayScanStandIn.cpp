/*
 * Answers array scans for the in-process tests on two paths: as a plugin route registered with
 * Hubrex, and as the function installed as the array helper source. Both choose at call time
 * between the shared set document and a scan built from the table's current configuration, so a
 * test may change either between requests. A global test environment installs both paths before
 * the first test runs.
 */
#include "ArrayScanStandIn.h"

#include "VirtualDriveCommandTable.h"

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ArrayHelperDocument.h"
#include "plugins/model/DriveGroupReads.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vdtest {

using http::RestApi;

json::Object& scanDocument()
{
    // Function-local, so it exists from the first call on, whatever the order of static
    // initialization; the reference lets a test write the one object that both answer paths read.
    static json::Object document;
    return document;
}

json::Object scanOf(const std::vector<std::uint8_t>& configuration)
{
    json::Array groups;
    const plugins::support::ConfigDataView view(configuration.data(), configuration.size());
    for (const auto& group : plugins::model::groupArrays(view)) {
        json::Object entry;
        // Size() is read before the Insert below, so it is the group's own position: 0 for the
        // first, 1 for the second.
        entry["name"] = json::Number(static_cast<double>(groups.Size()));
        entry["displayValue"] = json::String(std::to_string(groups.Size()));
        json::Array spans;
        for (std::uint16_t reference : group.second) {
            json::Object span;
            span["arrayRef"] = json::Number(reference);
            spans.Insert(span);
        }
        entry["span"] = spans;
        groups.Insert(entry);
    }
    json::Object scan;
    scan["driveGroup"] = groups;
    return scan;
}

namespace {

class ArrayScanStandIn : public plugins::BasePlugin {
public:
    ArrayScanStandIn(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<ArrayScanStandIn>& routes()
    {
        static const plugins::RouteTable<ArrayScanStandIn> table = {
            {RestApi::GET, "/servers/{server_id}/controller/{controller_id}/arrayhelper",
             plugins::Access::Session, &ArrayScanStandIn::answer}};
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget&, const json::Object&,
                                          json::Object& response)
    {
        response = scanDocument().Empty() ? scanOf(tableState().config) : scanDocument();
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

// The three arguments are ignored: every request gets a success answer, holding an object of its
// own made at the call.
plugins::model::ArrayHelperAnswer standInAnswer(const std::string&, const std::string&, const std::string&)
{
    return {http::HTTPCommand::HTTP_SUCCESS_OK,
            std::make_shared<const json::Object>(scanDocument().Empty() ? scanOf(tableState().config)
                                                                        : scanDocument())};
}

class ArrayScanEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        plugins::model::setArrayHelperSource(&standInAnswer);
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        // This local proxy only lists the APIs and ends with SetUp; each registration gets a heap
        // object that outlives it.
        testsupport::StandInProxy<ArrayScanStandIn> proxy(hubrex);
        for (const RestApi& api : proxy.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new testsupport::StandInProxy<ArrayScanStandIn>(hubrex));
        }
    }
};

::testing::Environment* const arrayScan = ::testing::AddGlobalTestEnvironment(new ArrayScanEnvironment);

} // namespace
} // namespace vdtest
