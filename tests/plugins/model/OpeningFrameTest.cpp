// The opening frame: the policy's steps run in its order, the first bad
// value answers the policy's answer for it and nothing after it runs; a
// value is taken within the policy's limit, never cut down to another.
#include "plugins/model/OpeningFrame.h"

#include "controllerlib/CommandHelperInfo.h"
#include "http/FCGIHTTPCommand.h"
#include "plugins/support/CommandTable.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using http::HTTPCommand;
using plugins::ParameterMap;
using plugins::PathValue;
using plugins::RequestTarget;
using plugins::model::OpenedTarget;
using plugins::model::OpeningPolicy;
using plugins::model::OpeningStep;
using plugins::support::Reply;
using Step = OpeningStep;

const _COMMAND_HELPER_INFO TABLE{};

OpeningPolicy policyOf(std::vector<OpeningStep> steps)
{
    OpeningPolicy policy;
    policy.steps = std::move(steps);
    return policy;
}

struct Opening {
    bool opened = false;
    int status = 0;
    std::uint64_t code = 0;  // the first status entry's code; 0 when none
    std::size_t entries = 0; // the status entries written
    OpenedTarget target;
};

Opening open(const OpeningPolicy& policy, const ParameterMap& values, bool withTable = true)
{
    const plugins::support::ScopedCommandTable table(withTable ? &TABLE : nullptr);
    std::unique_ptr<HTTPCommand> command(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
    json::Object body;
    Reply reply(body);
    Opening opening;
    opening.opened =
        plugins::model::openTarget(*command, RequestTarget(values), policy, reply, opening.target);
    opening.status = reply.status();
    if (body.Find("status") != body.end()) {
        const json::Array& entries = body["status"];
        opening.entries = entries.Size();
        opening.code = static_cast<const json::UInt64&>(entries[std::size_t{0}]["code"]).Value();
    }
    return opening;
}

ParameterMap path(const std::string& server, const std::string& controller)
{
    return {{RequestTarget::SERVER_ID, server}, {RequestTarget::CONTROLLER_ID, controller}};
}

// Each bad value answers its step's answer, the policy's own where it sets one.
TEST(OpeningFrame, BadValuesAnswerThePolicysAnswers)
{
    OpeningPolicy failure = policyOf({Step::Server, Step::Controller});
    failure.badController = &Reply::invalidElementIdBadRequest;
    failure.badServer = &Reply::invalidUriParameter;
    OpeningPolicy drive = policyOf({Step::Server, Step::Controller, Step::Element});
    drive.element = PathValue::VirtualDrive;
    drive.badElement = &Reply::invalidUriParameterNotFound;
    const OpeningPolicy plain = policyOf({Step::Server, Step::Table, Step::Controller});
    OpeningPolicy tableWithOk = plain;
    tableWithOk.noTable = &Reply::repositoryNotInitializedWithOk;

    struct Case {
        const char* name;
        const OpeningPolicy& policy;
        ParameterMap values;
        bool withTable;
        int status;
        std::uint64_t code;
    } cases[] = {
        {"empty server", plain, path("", "0"), true, HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69633},
        {"controller no decimal", plain, path("0", "1a"), true, HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
         69633},
        {"controller past 16 bits", plain, path("0", "65536"), true, HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
         69633},
        {"controller signed", plain, path("0", "-1"), true, HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69633},
        {"no command table", plain, path("0", "0"), false, HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 5057},
        {"the policy's table answer", tableWithOk, path("0", "0"), false, HTTPCommand::HTTP_SUCCESS_OK, 5057},
        {"the policy's server answer", failure, path("", "0"), true,
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 5002},
        {"the policy's controller answer", failure, path("0", "x"), true,
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637},
        {"virtual drive past 8 bits",
         drive,
         {{RequestTarget::SERVER_ID, "0"},
          {RequestTarget::CONTROLLER_ID, "0"},
          {RequestTarget::VIRTUAL_DRIVE_ID, "256"}},
         true,
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
         5002},
        {"virtual drive absent", drive, path("0", "0"), true, HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 5002},
    };
    for (const Case& c : cases) {
        const Opening opening = open(c.policy, c.values, c.withTable);
        EXPECT_FALSE(opening.opened) << c.name;
        EXPECT_EQ(c.status, opening.status) << c.name;
        EXPECT_EQ(c.code, opening.code) << c.name;
        EXPECT_EQ(1u, opening.entries) << c.name;
    }
}

// The steps run in the policy's order: the first failure answers alone, and
// no step after it runs.
TEST(OpeningFrame, TheFirstFailingStepAnswersAndNothingAfterItRuns)
{
    const Opening tableFirst =
        open(policyOf({Step::Table, Step::Server, Step::Controller}), path("", "1a"), false);
    EXPECT_EQ(5057u, tableFirst.code);
    EXPECT_EQ(1u, tableFirst.entries);

    const Opening serverFirst = open(policyOf({Step::Server, Step::Table, Step::Controller}), path("", "1a"));
    EXPECT_EQ(69633u, serverFirst.code);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, serverFirst.status);
    EXPECT_EQ(1u, serverFirst.entries);
    EXPECT_EQ(nullptr, serverFirst.target.table);

    // A step the policy does not name is not made.
    const Opening noServer = open(policyOf({Step::Controller}), path("", "7"));
    EXPECT_TRUE(noServer.opened);
    EXPECT_EQ(7u, noServer.target.controllerId.value());
    EXPECT_EQ(nullptr, noServer.target.table);
}

// What passes is read within the policy's limit, the texts as they came.
TEST(OpeningFrame, ValuesWithinThePolicysLimits)
{
    OpeningPolicy wide = policyOf({Step::Server, Step::Controller, Step::Element});
    wide.controllerLimit = 0x7FFFFFFF;
    wide.element = PathValue::PhysicalDevice;
    const Opening opened = open(wide, {{RequestTarget::SERVER_ID, "srv"},
                                       {RequestTarget::CONTROLLER_ID, "70000"},
                                       {RequestTarget::PHYSICAL_DEVICE_ID, "0019"}});
    ASSERT_TRUE(opened.opened);
    EXPECT_EQ("srv", opened.target.serverId);
    EXPECT_EQ("70000", opened.target.controllerText);
    EXPECT_EQ(70000u, opened.target.controllerId.value());
    EXPECT_EQ("0019", opened.target.elementText);
    EXPECT_EQ(19u, opened.target.element.number());
    EXPECT_EQ(0u, opened.entries);

    EXPECT_FALSE(open(wide, path("srv", "2147483648")).opened);
    // The drive id keeps its own 16 bits.
    EXPECT_FALSE(open(wide, {{RequestTarget::SERVER_ID, "srv"},
                             {RequestTarget::CONTROLLER_ID, "0"},
                             {RequestTarget::PHYSICAL_DEVICE_ID, "65536"}})
                     .opened);

    // Digits only, of any length.
    OpeningPolicy digits = policyOf({Step::Controller});
    digits.controllerLimit = plugins::model::ANY_DECIMAL;
    EXPECT_TRUE(open(digits, path("0", "99999999999999999999999")).opened);
    EXPECT_FALSE(open(digits, path("0", "9a")).opened);
    EXPECT_FALSE(open(digits, path("0", "")).opened);
}

// The element comes out as an id of its own kind only: another kind, or a
// number past the kind's range that a wider limit let through, gives none.
TEST(OpeningFrame, ElementIsTakenAsAnIdOfItsKindOnly)
{
    struct Case {
        PathValue which;
        const char* text;
        bool asDevice;
        bool asTarget;
        std::uint32_t number;
    } cases[] = {
        {PathValue::PhysicalDevice, "0019", true, false, 19},
        {PathValue::Spare, "65535", true, false, 65535},
        {PathValue::VirtualDrive, "255", false, true, 255},
        {PathValue::VirtualDrive, "256", false, false, 256},
        {PathValue::LogicalDrive, "4294967295", false, false, 4294967295u},
        {PathValue::Enclosure, "5", false, false, 5},
    };
    for (const Case& c : cases) {
        OpeningPolicy policy = policyOf({Step::Element});
        policy.element = c.which;
        policy.elementLimit = plugins::MAX_32_BITS;
        const Opening opened = open(policy, {{RequestTarget::nameOf(c.which), c.text}});
        ASSERT_TRUE(opened.opened) << c.text;
        plugins::ids::Device device(1);
        plugins::ids::Target target(1);
        EXPECT_EQ(c.asDevice, opened.target.element.as(device)) << c.text;
        EXPECT_EQ(c.asTarget, opened.target.element.as(target)) << c.text;
        EXPECT_EQ(c.number, opened.target.element.number()) << c.text;
        if (c.asDevice) {
            EXPECT_EQ(c.number, device.value()) << c.text;
        }
        if (c.asTarget) {
            EXPECT_EQ(c.number, target.value()) << c.text;
        }
    }
}

// A controller index that the server does not have is refused as one past 16
// bits is, where the resource reads the identifier's own range.
TEST(OpeningFrame, MissingControllerIsRefusedAsOutOfRange)
{
    RequestTarget target(path("0", "3"));
    target.markControllerMissing();
    const plugins::support::ScopedCommandTable table(&TABLE);
    std::unique_ptr<HTTPCommand> command(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
    json::Object body;
    Reply reply(body);
    OpenedTarget opened;
    EXPECT_FALSE(plugins::model::openTarget(*command, target, policyOf({Step::Server, Step::Controller}),
                                            reply, opened));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
}

} // namespace
