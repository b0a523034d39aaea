// Path values: a bad identifier is answered with the status of the resource.
#include "plugins/support/PathValues.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using http::HTTPCommand;
using plugins::RequestTarget;
using namespace plugins::support;

std::uint64_t codeOf(const json::Object& body)
{
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

TEST(PathValues, BadControllerIdAnswers404AndEmptyServerTheGivenStatus)
{
    json::Object body;
    Reply reply(body);
    std::uint16_t controller = 0;
    EXPECT_FALSE(readControllerId(
        RequestTarget(plugins::ParameterMap{{RequestTarget::CONTROLLER_ID, "70000"}}), reply, controller));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
    EXPECT_EQ(69633u, codeOf(body));

    json::Object other;
    Reply second(other);
    std::string server;
    EXPECT_FALSE(readServerId(RequestTarget(plugins::ParameterMap{{RequestTarget::SERVER_ID, ""}}), second,
                              &plugins::support::Reply::schemaValidationError, server));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, second.status());

    json::Object good;
    Reply third(good);
    EXPECT_TRUE(readServerId(RequestTarget(plugins::ParameterMap{{RequestTarget::SERVER_ID, "0"}}), third,
                             &plugins::support::Reply::schemaValidationError, server));
    EXPECT_TRUE(readControllerId(RequestTarget(plugins::ParameterMap{{RequestTarget::CONTROLLER_ID, "0042"}}),
                                 third, controller));
    EXPECT_EQ(42, controller);
    EXPECT_FALSE(third.failed());
}

// Each identifier is read within its own range, or within the limit a
// resource gives; a value above it answers, never wraps.
TEST(PathValues, DecimalIdsWithinTheirRangeOrTheGivenLimit)
{
    struct Case {
        const char* name;
        const char* text;
        std::uint64_t limit; // 0: the identifier's own range
        bool accepted;
        std::uint32_t value;
    } cases[] = {
        {"{enclosure_id}", "65535", 0, true, 65535},
        {"{enclosure_id}", "65536", 0, false, 0},
        {"{spare_id}", "0019", 0, true, 19},
        {"{virtualdrive_id}", "256", 0, false, 0},
        {"{controller_id}", "70000", 0x7FFFFFFF, true, 70000},
        {"{controller_id}", "2147483648", 0x7FFFFFFF, false, 0},
        {"{controller_id}", "1a", 0x7FFFFFFF, false, 0},
        {"{physical_device_id}", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        json::Object body;
        Reply reply(body);
        const RequestTarget path(plugins::ParameterMap{{c.name, c.text}});
        std::uint32_t value = 7;
        const bool accepted =
            c.limit == 0
                ? readDecimalId(path, c.name, reply, &Reply::schemaValidationErrorWithOk, value)
                : readDecimalId(path, c.name, c.limit, reply, &Reply::schemaValidationErrorNotFound, value);
        EXPECT_EQ(c.accepted, accepted) << c.name << " " << c.text;
        if (c.accepted) {
            EXPECT_EQ(c.value, value) << c.name << " " << c.text;
            EXPECT_FALSE(reply.failed());
        } else {
            EXPECT_EQ(c.limit == 0 ? HTTPCommand::HTTP_SUCCESS_OK : HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
                      reply.status());
            EXPECT_EQ(69633u, codeOf(body)) << c.name << " " << c.text;
        }
    }
}

} // namespace
