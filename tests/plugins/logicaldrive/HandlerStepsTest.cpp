// The answers of the common handler steps: an empty server id, bad
// identifiers, a missing repository, command failures that the repository
// maps and that it does not.
#include "plugins/model/HandlerSteps.h"

#include "controllerlib/CommandHelperInfo.h"
#include "plugins/support/CommandTable.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using http::HTTPCommand;
using plugins::support::Reply;
namespace steps = plugins::steps;

std::uint64_t codeOf(const json::Object& body)
{
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

std::string descriptionOf(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

TEST(HandlerSteps, EmptyServerIdAnswers400WithSchemaValidation)
{
    json::Object body;
    Reply reply(body);
    EXPECT_TRUE(steps::checkServerId("0", reply));
    EXPECT_FALSE(reply.failed());
    EXPECT_FALSE(steps::checkServerId("", reply));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, reply.status());
    EXPECT_EQ(69633u, codeOf(body));
    EXPECT_EQ("Schema validation error", descriptionOf(body));
}

TEST(HandlerSteps, IdentifiersAreDecimalDigitsOrAnswer404)
{
    struct Case {
        std::string controller;
        std::string drive;
        bool valid;
    };
    // The controller is an index of the command table (16 bits), the other
    // identifiers numbers of 32 bits, a virtual drive's too.
    const std::vector<Case> cases = {
        {"0", "1", true},           {"007", "0", true},          {"", "1", false},
        {"0", "", false},           {"+1", "1", false},          {"0", "-1", false},
        {"0x1", "1", false},        {"1a", "1", false},          {"0", " 1", false},
        {"0", "1.0", false},        {"0", "99999999999", false}, {"0", "4294967295", true},
        {"0", "4294967296", false}, {"65535", "0", true},        {"65536", "0", false},
        {"065536", "0", false},     {"4294967296", "0", false},
    };
    for (const Case& c : cases) {
        json::Object body;
        Reply reply(body);
        const plugins::RequestTarget path(
            plugins::ParameterMap{{"{controller_id}", c.controller}, {"{virtualdrive_id}", c.drive}});
        EXPECT_EQ(c.valid, steps::checkIdentifiers(path.controller(), {path.id("{virtualdrive_id}")}, reply))
            << c.controller << "/" << c.drive;
        if (!c.valid) {
            EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
            EXPECT_EQ(69633u, codeOf(body));
        }
    }
    const plugins::RequestTarget path(
        plugins::ParameterMap{{"{controller_id}", "007"}, {"{virtualdrive_id}", "4294967295"}});
    EXPECT_EQ(7u, steps::identifierValue(path.controller()));
    EXPECT_EQ(4294967295u, steps::identifierValue(path.id("{virtualdrive_id}")));
    // A value the template does not have is no identifier.
    json::Object body;
    Reply reply(body);
    EXPECT_FALSE(steps::checkIdentifiers(path.controller(), {path.id("{drivegroup_id}")}, reply));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
}

// A virtual-drive id above 255 names no target: it is never cut down to one.
TEST(HandlerSteps, TargetIdsFitEightBits)
{
    std::uint8_t target = 7;
    EXPECT_TRUE(steps::targetIdOf(255, target));
    EXPECT_EQ(255u, target);
    for (std::uint32_t wide : {256u, 300u, 65536u, 4294967295u}) {
        target = 7;
        EXPECT_FALSE(steps::targetIdOf(wide, target)) << wide;
        EXPECT_EQ(7u, target) << wide;
    }
}

TEST(HandlerSteps, MissingRepositoryAnswers5057)
{
    const plugins::support::ScopedCommandTable none(nullptr);
    json::Object body;
    Reply reply(body);
    EXPECT_EQ(nullptr, steps::commandTable(reply));
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, reply.status());
    EXPECT_EQ(5057u, codeOf(body));
    EXPECT_EQ("Repository Not Initialized", descriptionOf(body));
}

const char* errorDescription(std::uint32_t status)
{
    return status == 77 ? "0x11004" : "Error";
}

TEST(HandlerSteps, CommandFailuresCarryTheMappedCodeOrFailureNeverZero)
{
    _COMMAND_HELPER_INFO table;
    std::memset(&table, 0, sizeof table);
    table.getErrorDesc = &errorDescription;
    steps::HandlerTarget target;
    target.uri = "/api/servers/0/controllers/0/virtualdrives/3/operations/X";
    target.table = &table;

    json::Object mapped;
    Reply mappedReply(mapped);
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, steps::commandFailure(mappedReply, target, 77));
    EXPECT_EQ(69636u, codeOf(mapped));
    EXPECT_EQ("Current state of the target element does not support the operation.\n Operation Details : "
              "/api/servers/0/controllers/0/virtualdrives/3/operations/X\n Element Details : "
              "/api/servers/0/controllers/0/virtualdrives/3",
              descriptionOf(mapped));

    json::Object unmapped;
    Reply unmappedReply(unmapped);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
              steps::commandFailureBadRequest(unmappedReply, target, 5));
    EXPECT_EQ(1u, codeOf(unmapped));
    EXPECT_EQ("failure", descriptionOf(unmapped));
}

} // namespace
