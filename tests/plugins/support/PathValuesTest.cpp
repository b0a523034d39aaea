// Path values: a bad identifier is answered with the status of the resource.
#include "plugins/support/PathValues.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using http::HTTPCommand;
using plugins::MAX_32_BITS;
using plugins::PathValue;
using plugins::RequestTarget;
using namespace plugins::support;

// Checks how the ids in a request path are read and how a bad one is answered. A RequestTarget is
// built from template names and texts, and a reader either accepts the value or refuses it through
// the Reply, which fills the JSON body it was made with. Most readers are handed the Reply method
// that picks the HTTP status, so one bad value can be answered differently by different resources.
// The tests then compare the status and the code found in the body.
std::uint64_t codeOf(const json::Object& body)
{
    // The code sits in the first entry of the body's status array, so this can be called only
    // after a refusal has filled the body.
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

TEST(PathValues, BadControllerIdAnswers404AndEmptyServerTheGivenStatus)
{
    json::Object body;
    Reply reply(body);
    plugins::ids::Controller controller;
    // 70000 is above the 16-bit limit of 65535. This reader takes no method for the answer: it
    // chooses 404 itself, while readServerId below is told which one to use.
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
    // Two accepted reads share this reply, and it must still not count as failed after both.
    EXPECT_TRUE(readServerId(RequestTarget(plugins::ParameterMap{{RequestTarget::SERVER_ID, "0"}}), third,
                             &plugins::support::Reply::schemaValidationError, server));
    // Leading zeros are dropped and the digits stay decimal: "0042" is 42, not the octal 34.
    EXPECT_TRUE(readControllerId(RequestTarget(plugins::ParameterMap{{RequestTarget::CONTROLLER_ID, "0042"}}),
                                 third, controller));
    EXPECT_EQ(plugins::ids::Controller(42), controller);
    EXPECT_FALSE(third.failed());
}

// Each identifier is read within its own range, or within the limit a
// resource gives; a value above it answers, never wraps.
TEST(PathValues, DecimalIdsWithinTheirRangeOrTheGivenLimit)
{
    struct Case {
        const char* name;
        // Must name the same value as the template name beside it: the text is stored under the
        // name and looked up through this.
        PathValue which;
        const char* text;
        // A given limit replaces the identifier's own range and may be wider: 70000 passes as a
        // controller under 0x7FFFFFFF, which is 2147483647, and 2147483648 is the first value
        // refused.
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
        // The two branches pass different answers, so the status checked below also shows that the
        // given method was used: 200 for the identifier's own range, 404 for a given limit.
        const bool accepted =
            c.limit == 0 ? checkId(path.id(c.which), RequestTarget::maximumOf(c.which), reply,
                                   &Reply::schemaValidationErrorWithOk)
                         : checkId(path.id(c.which), c.limit, reply, &Reply::schemaValidationErrorNotFound);
        EXPECT_EQ(c.accepted, accepted) << c.name << " " << c.text;
        if (c.accepted) {
            EXPECT_EQ(c.value, path.id(c.which).number()) << c.name << " " << c.text;
            EXPECT_FALSE(reply.failed());
        } else {
            EXPECT_EQ(c.limit == 0 ? HTTPCommand::HTTP_SUCCESS_OK : HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
                      reply.status());
            // The code in the body is the same under either status, so a refusal sent with 200 can
            // still be told from a success.
            EXPECT_EQ(69633u, codeOf(body)) << c.name << " " << c.text;
        }
    }
}

// The typed reader gives the id of the value's own kind, within the kind's
// range or a wider limit that the kind's value still holds.
TEST(PathValues, TypedReadersGiveTheIdOfTheirKind)
{
    const RequestTarget path(plugins::ParameterMap{{RequestTarget::CONTROLLER_ID, "70000"},
                                                   {RequestTarget::SPARE_ID, "0019"},
                                                   {RequestTarget::VIRTUAL_DRIVE_ID, "255"},
                                                   {RequestTarget::ENCLOSURE_ID, "65536"}});
    json::Object body;
    Reply reply(body);
    // Starts at 3, so the check after the refused read shows that the caller's value is left as it
    // was.
    plugins::ids::Controller controller(3);
    EXPECT_FALSE(readId(path.controller(), reply, &Reply::schemaValidationErrorNotFound, controller));
    EXPECT_EQ(plugins::ids::Controller(3), controller);
    // The wider limit takes the same 70000 that was just refused. The reply has already failed by
    // now, yet this read succeeds: the result speaks for this value alone, not for the reply's
    // state.
    EXPECT_TRUE(
        readId(path.controller(), MAX_32_BITS, reply, &Reply::schemaValidationErrorNotFound, controller));
    EXPECT_EQ(70000u, controller.value());
    // A spare is read into a device id, the same type a physical drive number would need here, and
    // "0019" gives 19.
    plugins::ids::Device spare;
    EXPECT_TRUE(readId(path.spare(), reply, &Reply::schemaValidationErrorNotFound, spare));
    EXPECT_EQ(plugins::ids::Device(19), spare);
    plugins::ids::Target drive;
    EXPECT_TRUE(readId(path.virtualDrive(), reply, &Reply::schemaValidationErrorNotFound, drive));
    EXPECT_EQ(plugins::ids::Target(255), drive);
    // The path holds 65536, one above the enclosure range, so the 4 must survive the read.
    plugins::ids::Enclosure enclosure(4);
    EXPECT_FALSE(readId(path.enclosure(), reply, &Reply::schemaValidationErrorNotFound, enclosure));
    EXPECT_EQ(plugins::ids::Enclosure(4), enclosure);
    // The path value's id: its number in range, the kind's 0 otherwise.
    EXPECT_EQ(plugins::ids::Device(19), path.spare().id());
    // The path holds 70000, beyond the controller's own range. The 0 it gives looks just like
    // controller 0, so id() alone cannot show that a value was bad; one of the checking readers
    // has to do that.
    EXPECT_EQ(plugins::ids::Controller(0), path.controller().id());
}

std::string descriptionOf(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

TEST(PathValues, EmptyServerIdAnswers400WithSchemaValidation)
{
    json::Object body;
    Reply reply(body);
    // An accepted id leaves the reply unmarked, which is why the same reply can serve the refusal
    // that follows.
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
    // The value counts, not the number of digits: "007" is accepted, while "065536" is refused as
    // 65536. Signs, blanks, a hex prefix and a decimal point are refused, and so is 4294967296,
    // which would become 0 if cut to 32 bits.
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
        plugins::ids::Controller controller;
        // A refused controller ends the expression before the drive is checked, so each body holds
        // the answer to one bad value at most.
        const bool valid =
            readControllerId(path, reply, controller) &&
            checkId(path.virtualDrive(), MAX_32_BITS, reply, &Reply::schemaValidationErrorNotFound);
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
    plugins::ids::Controller controller;
    // This form takes the path value itself where the loop above hands over the whole target; the
    // same rules are expected of both.
    EXPECT_TRUE(readControllerId(path.controller(), reply, controller));
    EXPECT_TRUE(checkId(path.virtualDrive(), MAX_32_BITS, reply, &Reply::schemaValidationErrorNotFound));
    EXPECT_EQ(plugins::ids::Controller(7), controller);
    // The number is kept in full although it is far above the 255 of a virtual drive's own range,
    // since the limit given to checkId decides.
    EXPECT_EQ(4294967295u, path.virtualDrive().number());
    // A value the template does not have is no identifier.
    EXPECT_FALSE(checkId(path.driveGroup(), MAX_32_BITS, reply, &Reply::schemaValidationErrorNotFound));
    // The target was built without a drive group, and the missing value is answered like a
    // malformed one.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.status());
}

} // namespace
