// The answers of the common handler steps: a virtual-drive id above 255, a
// missing repository, command failures that the repository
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

// Runs the shared handler steps directly and checks what they hand back. For a failure, that is
// the HTTP status plus the JSON body the Reply was built over. codeOf and descriptionOf read the
// first entry of the body's "status" array, where the failing steps put their code and text. The
// steps get their command table either from the scoped table or through a HandlerTarget.
std::uint64_t codeOf(const json::Object& body)
{
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

std::string descriptionOf(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

// A virtual-drive id above 255 names no target: it is never cut down to one.
TEST(HandlerSteps, TargetIdsFitEightBits)
{
    using plugins::ids::Target;
    Target target(7);
    EXPECT_TRUE(plugins::model::targetIdOf(255, target));
    EXPECT_EQ(Target(255), target);
    for (std::uint32_t wide : {256u, 300u, 65536u, 4294967295u}) {
        // Starts again from 7 so that a write in an earlier round cannot hide. Cut to eight bits,
        // 256 would become 0 and 300 would become 44.
        target = Target(7);
        EXPECT_FALSE(plugins::model::targetIdOf(wide, target)) << wide;
        EXPECT_EQ(Target(7), target) << wide;
    }
}

TEST(HandlerSteps, MissingRepositoryAnswers5057)
{
    const plugins::support::ScopedCommandTable none(nullptr);
    json::Object body;
    Reply reply(body);
    EXPECT_EQ(nullptr, plugins::model::commandTable(reply));
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, reply.status());
    EXPECT_EQ(5057u, codeOf(body));
    EXPECT_EQ("Repository Not Initialized", descriptionOf(body));
}

// Gives 77 a code in hexadecimal text and any other status a word that holds no number.
const char* errorDescription(std::uint32_t status)
{
    return status == 77 ? "0x11004" : "Error";
}

TEST(HandlerSteps, CommandFailuresCarryTheMappedCodeOrFailureNeverZero)
{
    _COMMAND_HELPER_INFO table;
    // Leaves the other entries null, so a step that ran a further command through this table would
    // crash the test.
    std::memset(&table, 0, sizeof table);
    table.getErrorDesc = &errorDescription;
    plugins::model::HandlerTarget target;
    target.uri = "/api/servers/0/controllers/0/virtualdrives/3/operations/X";
    target.table = &table;

    json::Object mapped;
    Reply mappedReply(mapped);
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
              plugins::model::commandFailure(mappedReply, target, 77));
    // The text "0x11004" is read as hexadecimal: 69636.
    EXPECT_EQ(69636u, codeOf(mapped));
    // The element is the request's uri without its "/operations/X" tail.
    EXPECT_EQ("Current state of the target element does not support the operation.\n Operation Details : "
              "/api/servers/0/controllers/0/virtualdrives/3/operations/X\n Element Details : "
              "/api/servers/0/controllers/0/virtualdrives/3",
              descriptionOf(mapped));

    json::Object unmapped;
    Reply unmappedReply(unmapped);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
              plugins::model::commandFailureBadRequest(unmappedReply, target, 5));
    // Status 5 yields "Error", which has no number to read. The code falls back to 1, because 0
    // would read as success.
    EXPECT_EQ(1u, codeOf(unmapped));
    EXPECT_EQ("failure", descriptionOf(unmapped));
}

} // namespace
