// The versions resources in a process without the repository library: the
// server's own entries, the repository entry refused with 5057, the list
// with the server entry alone, built without a request, and the repository
// plugin's version lookup.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/energypack/EnergyPackTestSupport.h"
#include "plugins/server/VersionsPlugin.h"

#include "launcher/Hubrex.h"
#include "support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using http::RestApi;
using plugins::VersionsPlugin;
using testsupport::Answer;

// Used with regex_match, so the whole text must fit: seconds precision, with no zone or fraction
// after it. Only digit positions are checked, so a month of 99 would pass too.
const std::regex BUILD_TIME(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})");

// Answers are compared as text, so the order of members here is part of what the tests hold. The
// date is asked of the plugin, since it changes with the build. Both arguments go in unescaped and
// must not need JSON escaping.
std::string entryText(const std::string& uri, const std::string& name)
{
    return R"({"self":{"uri":")" + uri + R"(","type":"VERSION"},"properties":{"name":")" + name +
           R"(","build":"002.222.000.000","date":")" + VersionsPlugin::getOrvikBuildTime() +
           R"("},"uris":{}})";
}

// A route for a version that none of this server's resources serves (the
// command helper's): the list must not ask it.
int& commandHelperAsked()
{
    // One counter for the whole process, handed out by reference so that the handler can raise it
    // and a test can set it back.
    static int asked = 0;
    return asked;
}

class CommandHelperVersion : public plugins::BasePlugin {
public:
    CommandHelperVersion(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<CommandHelperVersion>& routes()
    {
        static const plugins::RouteTable<CommandHelperVersion> table = {
            {RestApi::GET, "/servers/{server_id}/version/commandhelper", plugins::Access::None,
             &CommandHelperVersion::answer},
        };
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget&, const json::Object&,
                                          json::Object& response)
    {
        // Counted before the answer is filled in, so a call leaves its trace even if the caller
        // drops the response.
        ++commandHelperAsked();
        response["value"]["name"] = json::String("command helper");
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

using CommandHelperVersionProxy = testsupport::StandInProxy<CommandHelperVersion>;

// Registered while the namespace's statics are initialised, so googletest runs SetUp once before
// the first test. Googletest owns the object, so nothing here deletes it.
class CommandHelperRoute : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::registerForEveryApi<CommandHelperVersionProxy>(launcher::Hubrex::get_instance());
    }
};

::testing::Environment* const commandHelperRoute =
    ::testing::AddGlobalTestEnvironment(new CommandHelperRoute);

class VersionsTest : public testsupport::ControllerFixture {};

TEST_F(VersionsTest, ServerEntriesUnderValueAndVersion)
{
    EXPECT_TRUE(std::regex_match(VersionsPlugin::getOrvikBuildTime(), BUILD_TIME));
    // The expected texts take their date from getOrvikBuildTime, so it has to agree with a freshly
    // generated one.
    EXPECT_EQ(VersionsPlugin::getOrvikBuildTime(), VersionsPlugin::generateBuildTime());

    Answer a = run(RestApi::GET, "/servers/0/version");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}],"value":)" +
                  entryText("/api/servers/0/version", "ORVIK") + "}",
              packtest::toText(a.body));

    // The same kind of entry, but under "version" instead of "value", and with the longer name.
    a = run(RestApi::GET, "/servers/0/version/orvik");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}],"version":)" +
                  entryText("/api/servers/0/version/orvik", "Orvik server") + "}",
              packtest::toText(a.body));
}

TEST_F(VersionsTest, WithoutTheRepositoryLibrary)
{
    Answer a = run(RestApi::GET, "/servers/0/version/repository");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(5057u, code(a.body));
    EXPECT_EQ(R"({"status":[{"code":5057,"description":"Repository Not Initialized"}]})",
              packtest::toText(a.body));

    // The counter outlives a single test, so it is set back before the request whose calls are
    // counted.
    commandHelperAsked() = 0;
    a = run(RestApi::GET, "/servers/0/versions");
    ASSERT_EQ(200, a.status);
    // The entry's uri ends in "ORVIK", while the single resource above is asked as "orvik"; the
    // text comparison holds that difference. The repository's refusal does not fail the list: its
    // entry is left out and count is 1.
    EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}],"count":1,"values":[)" +
                  entryText("/api/servers/0/version/ORVIK", "Orvik server") + "]}",
              packtest::toText(a.body));
    EXPECT_EQ(0, commandHelperAsked()) << "the list is built of this server's own versions, by calls";

    // An empty server id is refused with 400 and code 5002.
    a = run(RestApi::GET, "/servers//versions");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(5002u, code(a.body));
}

TEST(RepositoryPluginVersion, FirstNameHoldingRepositoryPlugin)
{
    EXPECT_EQ("NA", VersionsPlugin::repositoryPluginVersion({}));
    EXPECT_EQ("NA", VersionsPlugin::repositoryPluginVersion({{"ServerPlugin", "1.00.00"}}));
    // Both names contain "RepositoryPlugin", and the first one's version is taken although the
    // second matches exactly: a part of the name is enough, and order decides.
    EXPECT_EQ("2.00.00", VersionsPlugin::repositoryPluginVersion(
                             {{"ARepositoryPluginX", "2.00.00"}, {"RepositoryPlugin", "1.00.00"}}));
    // An entry that does not match is passed over, even when it stands first.
    EXPECT_EQ("1.00.00", VersionsPlugin::repositoryPluginVersion(
                             {{"AlarmPlugin", "3.00.00"}, {"RepositoryPlugin", "1.00.00"}}));
}

} // namespace
