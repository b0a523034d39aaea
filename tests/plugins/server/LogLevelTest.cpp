// The REST log level: the values a POST takes and refuses, how they are
// stored and read back, and who may set it.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/energypack/EnergyPackTestSupport.h"
#include "plugins/server/ServerInternalPlugin.h"

#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using http::RestApi;
using plugins::ServerInternalPlugin;
using testsupport::Answer;

TEST(LogLevelValues, AcceptedAndStored)
{
    struct Case {
        double posted;
        bool accepted;
        std::int32_t stored;
        const char* text;
    };
    const Case cases[] = {
        {63, true, 63, "63"},
        {64, false, 0, ""},
        {255, true, 255, "255"},
        {254, false, 0, ""},
        {256, false, 0, ""},
        {0, true, 0, "0"},
        // No level is cut or wrapped into another one.
        {2.9, false, 0, ""},
        {63.5, false, 0, ""},
        {-0.5, false, 0, ""},
        {-1, false, 0, ""},
        {-2.5, false, 0, ""},
        {-1e300, false, 0, ""},
        {std::nan(""), false, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.accepted, ServerInternalPlugin::acceptedLevel(c.posted)) << c.posted;
        if (c.accepted) {
            EXPECT_EQ(c.stored, ServerInternalPlugin::storedLevel(c.posted)) << c.posted;
            EXPECT_EQ(c.text, ServerInternalPlugin::levelText(ServerInternalPlugin::storedLevel(c.posted)));
        }
    }
}

json::Object body(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

class LogLevelTest : public testsupport::ControllerFixture {
protected:
    // The level in force goes back to what it was before the test.
    void TearDown() override
    {
        utils::formatted_log_t::set_log_level(before);
        ControllerFixture::TearDown();
    }
    const int before = utils::formatted_log_t::get_log_level();
    std::string level()
    {
        const Answer a = run(RestApi::GET, "/loglevel");
        EXPECT_EQ(200, a.status);
        return packtest::toText(a.body);
    }
};

TEST_F(LogLevelTest, PostSetsTheThresholdInForceThatGetReads)
{
    // The configured level, which filters the log, before any POST.
    EXPECT_EQ(R"({"loglevel":")" + std::to_string(getLogLevel()) + R"("})", level());
    Answer a = run(RestApi::POST, "/loglevel", body(R"({"loglevel": 7, "other": true})"));
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}]})", packtest::toText(a.body));
    EXPECT_EQ(R"({"loglevel":"7"})", level());
    // The log filters by it: warnings are written, information is not.
    EXPECT_EQ(7, getLogLevel());
    EXPECT_TRUE(utils::formatted_log_t::writes(utils::WARNING));
    EXPECT_FALSE(utils::formatted_log_t::writes(utils::INFO));

    // Refused values, and members that are no number or missing, answer 400
    // {5002} with a second status naming the member, what it takes and what
    // it was given, and leave the level as it was.
    const std::string levels = R"(\"loglevel\" takes a whole number from 0 to 63, or 255; given )";
    const std::string numbers = R"(\"loglevel\" takes a whole number from 0 to 255; given )";
    const struct {
        const char* body;
        std::string reason;
    } refused[] = {
        {R"({"loglevel": 64})", levels + "64"},
        {R"({"loglevel": 254})", levels + "254"},
        {R"({"loglevel": -1})", numbers + "-1"},
        {R"({"loglevel": 2.5})", numbers + "2.5"},
        {R"({"loglevel": "5"})", numbers + R"(\"5\")"},
        {R"({"loglevel": true})", numbers + "true"},
        {R"({"loglevel": null})", numbers + "null"},
        {R"({"loglevel": [5]})", numbers + "an array of 1 element"},
        {R"({"level": 5})", numbers + "nothing"},
        {"{}", numbers + "nothing"},
    };
    for (const auto& c : refused) {
        a = run(RestApi::POST, "/loglevel", body(c.body));
        EXPECT_EQ(400, a.status) << c.body;
        EXPECT_EQ(
            R"({"status":[{"code":5002,"description":"Invalid URI Parameter"},{"code":5002,"description":")" +
                c.reason + R"("}]})",
            packtest::toText(a.body))
            << c.body;
    }
    EXPECT_EQ(R"({"loglevel":"7"})", level());
}

TEST_F(LogLevelTest, ReadOnlySessionReadsButDoesNotSet)
{
    utils::formatted_log_t::set_log_level(12);
    const Answer refused = runReadOnly(RestApi::POST, "/loglevel");
    EXPECT_EQ(403, refused.status);
    EXPECT_EQ(5062u, code(refused.body));
    const Answer read = runReadOnly(RestApi::GET, "/loglevel");
    EXPECT_EQ(200, read.status);
    EXPECT_EQ(R"({"loglevel":"12"})", packtest::toText(read.body));
}

} // namespace
