// A controller index that fits 16 bits but names no controller of this
// server is answered as an index out of range, on every route, before any
// command; another server's controllers are its own to answer.
#include "plugins/support/MissingController.h"

#include "plugins/controller/ControllerFixture.h"

#include "http/FCGIHTTPCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using http::RestApi;
using plugins::ParameterMap;
using plugins::RequestTarget;
using testsupport::Answer;
using testsupport::FakeController;

class MissingControllerTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        state().add(0, FakeController{"BK", 64, 0, 0});
        state().add(3, FakeController{"ZQ", 64, 0, 0});
        m_command.reset(http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), PREFIX));
    }

    bool missing(const std::string& server, const std::string& controller) const
    {
        return plugins::support::namesMissingController(
            RequestTarget(
                ParameterMap{{RequestTarget::SERVER_ID, server}, {RequestTarget::CONTROLLER_ID, controller}}),
            *m_command);
    }

    std::unique_ptr<http::HTTPCommand> m_command;
};

TEST_F(MissingControllerTest, OnlyAnIndexInRangeThatThisServerLacksNamesNoController)
{
    EXPECT_FALSE(missing("0", "0"));
    EXPECT_FALSE(missing("0", "0003"));
    EXPECT_TRUE(missing("0", "1"));
    EXPECT_TRUE(missing("0", "254"));
    EXPECT_TRUE(missing("0", "65535"));
    // Out of range or no index: each resource already answers it as such.
    for (const char* controller : {"65536", "1a", "", "-1"}) {
        EXPECT_FALSE(missing("0", controller)) << controller;
    }
    // The older templates name no server: this one.
    EXPECT_TRUE(plugins::support::namesMissingController(
        RequestTarget(ParameterMap{{RequestTarget::CONTROLLER_ID, "254"}}), *m_command));
    EXPECT_FALSE(plugins::support::namesMissingController(
        RequestTarget(ParameterMap{{RequestTarget::CONTROLLER_ID, "3"}}), *m_command));
    // A managed host's controllers are asked in its own session, by the resource.
    EXPECT_FALSE(missing("peer-0", "254"));
    EXPECT_FALSE(missing("", "254"));
    // Without the list, the resource answers as it did.
    state().failures["getControllersList"] = 1025;
    EXPECT_FALSE(missing("0", "254"));
    state().failures.clear();
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    EXPECT_FALSE(missing("0", "254"));
}

TEST_F(MissingControllerTest, EveryControllerResourceAnswersAMissingOneAsOnePastSixteenBits)
{
    for (const char* resource : {"", "/diag", "/configurationservice", "/operations/fw-flash"}) {
        const RestApi::RestVerb_ verb =
            std::string(resource) == "/operations/fw-flash" ? RestApi::POST : RestApi::GET;
        const Answer past = run(verb, std::string("/servers/0/controllers/65536") + resource);
        state().commandsRun = 0;
        state().listsRead = 0;
        for (const char* controller : {"1", "254", "65535"}) {
            const Answer answer = run(verb, std::string("/servers/0/controllers/") + controller + resource);
            EXPECT_EQ(past.status, answer.status) << controller << resource;
            EXPECT_EQ(code(past.body), code(answer.body)) << controller << resource;
        }
        // The controller list, and no command.
        EXPECT_EQ(3, state().listsRead) << resource;
        EXPECT_EQ(0, state().commandsRun) << resource;
    }
}

} // namespace
