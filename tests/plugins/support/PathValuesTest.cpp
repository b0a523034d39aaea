// Path values: identifiers are decimal, fit their width and never wrap.
#include "plugins/support/PathValues.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using http::HTTPCommand;
using namespace plugins::support;

TEST(PathValues, DecimalIdentifiers)
{
    struct Case {
        const char* text;
        std::uint32_t maximum;
        bool accepted;
        std::uint32_t value;
    } cases[] = {
        {"0", 65535, true, 0},
        {"007", 65535, true, 7},
        {"65535", 65535, true, 65535},
        {"65536", 65535, false, 0},
        {"4294967296", 0xFFFFFFFFu, false, 0}, // would wrap to 0 in 32 bits
        {"99999999999999999999999", 65535, false, 0},
        {"", 65535, false, 0},
        {"-1", 65535, false, 0},
        {"+1", 65535, false, 0},
        {"1a", 65535, false, 0},
        {" 1", 65535, false, 0},
        {"0x1", 65535, false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t value = 0;
        EXPECT_EQ(c.accepted, parseDecimalId(c.text, c.maximum, value)) << c.text;
        if (c.accepted) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
}

TEST(PathValues, BadControllerIdAnswers404AndEmptyServerTheGivenStatus)
{
    json::Object body;
    Reply reply(body);
    std::uint16_t controller = 0;
    EXPECT_FALSE(readControllerId({{CONTROLLER_ID, "70000"}}, reply, controller));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
    EXPECT_EQ(69633u, static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value());

    json::Object other;
    Reply second(other);
    std::string server;
    EXPECT_FALSE(
        readServerId({{SERVER_ID, ""}}, second, &plugins::support::Reply::schemaValidationError, server));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, second.status());

    json::Object good;
    Reply third(good);
    EXPECT_TRUE(
        readServerId({{SERVER_ID, "0"}}, third, &plugins::support::Reply::schemaValidationError, server));
    EXPECT_TRUE(readControllerId({{CONTROLLER_ID, "0042"}}, third, controller));
    EXPECT_EQ(42, controller);
    EXPECT_FALSE(third.failed());
}

} // namespace
