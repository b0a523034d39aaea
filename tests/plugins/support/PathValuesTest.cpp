// Path values: a bad identifier is answered with the status of the resource.
#include "plugins/support/PathValues.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using http::HTTPCommand;
using plugins::PathValue;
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
        PathValue which;
        const char* text;
        std::uint64_t limit; // 0: the identifier's own range
        bool accepted;
        std::uint32_t value;
    } cases[] = {
        {"{enclosure_id}", PathValue::Enclosure, "65535", 0, true, 65535},
        {"{enclosure_id}", PathValue::Enclosure, "65536", 0, false, 0},
        {"{spare_id}", PathValue::Spare, "0019", 0, true, 19},
        {"{virtualdrive_id}", PathValue::VirtualDrive, "256", 0, false, 0},
        {"{controller_id}", PathValue::Controller, "70000", 0x7FFFFFFF, true, 70000},
        {"{controller_id}", PathValue::Controller, "2147483648", 0x7FFFFFFF, false, 0},
        {"{controller_id}", PathValue::Controller, "1a", 0x7FFFFFFF, false, 0},
        {"{physical_device_id}", PathValue::PhysicalDevice, "", 0, false, 0},
    };
    for (const Case& c : cases) {
        json::Object body;
        Reply reply(body);
        const RequestTarget path(plugins::ParameterMap{{c.name, c.text}});
        std::uint32_t value = 7;
        const bool accepted =
            c.limit == 0
                ? readDecimalId(path, c.which, reply, &Reply::schemaValidationErrorWithOk, value)
                : readDecimalId(path, c.which, c.limit, reply, &Reply::schemaValidationErrorNotFound, value);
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

std::string descriptionOf(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

TEST(PathValues, EmptyServerIdAnswers400WithSchemaValidation)
{
    json::Object body;
    Reply reply(body);
    EXPECT_TRUE(serverIdNotEmpty("0", reply));
    EXPECT_FALSE(reply.failed());
    EXPECT_FALSE(serverIdNotEmpty("", reply));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, reply.status());
    EXPECT_EQ(69633u, codeOf(body));
    EXPECT_EQ("Schema validation error", descriptionOf(body));
}

// A controller index of 16 bits and another identifier read within 32 bits,
// whatever its own range (a virtual drive's too); anything else answers 404.
TEST(PathValues, ControllerAndIdentifiersOf32BitsOrAnswer404)
{
    struct Case {
        std::string controller;
        std::string drive;
        bool valid;
    };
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
        const RequestTarget path(
            plugins::ParameterMap{{"{controller_id}", c.controller}, {"{virtualdrive_id}", c.drive}});
        std::uint16_t controller = 0;
        std::uint32_t drive = 0;
        const bool valid =
            readControllerId(path, reply, controller) && readId32(path.virtualDrive(), reply, drive);
        EXPECT_EQ(c.valid, valid) << c.controller << "/" << c.drive;
        if (!c.valid) {
            EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
            EXPECT_EQ(69633u, codeOf(body));
        }
    }
    const RequestTarget path(
        plugins::ParameterMap{{"{controller_id}", "007"}, {"{virtualdrive_id}", "4294967295"}});
    json::Object body;
    Reply reply(body);
    std::uint16_t controller = 0;
    std::uint32_t drive = 0;
    EXPECT_TRUE(readControllerId(path.controller(), reply, controller));
    EXPECT_TRUE(readId32(path.virtualDrive(), reply, drive));
    EXPECT_EQ(7u, controller);
    EXPECT_EQ(4294967295u, drive);
    // A value the template does not have is no identifier.
    EXPECT_FALSE(readId32(path.driveGroup(), reply, drive));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
}

} // namespace
