// The LEARN request bodies, one row per body: what the properties record
// becomes (bytes 0-9 as hex; bytes 10-31 must come back as read), whether a
// learn cycle starts, or the refusal (HTTP status and code) with nothing
// written, or the failure the handler answers {1, "failure"} (a missing
// required member, or an exception).
#include "EnergyPackTestSupport.h"

#include "plugins/energypack/LearnRequest.h"

#include "json/Reader.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

namespace {

using namespace plugins::energypack;
using packtest::Bytes;

// As read from the controller: interval 28 days, next time 0x01020304,
// delay 3, mode MANUAL, bytes 10-31 0xEE.
Bytes readProperties()
{
    Bytes bytes(32, 0xEE);
    packtest::RecordBuilder r(32);
    r.set(0, 4, 2419200).set(4, 4, 0x01020304).set(8, 1, 3).set(9, 1, 2);
    std::copy(r.bytes.begin(), r.bytes.begin() + 10, bytes.begin());
    return bytes;
}

json::Object parseBody(const std::string& text)
{
    json::Object body;
    std::istringstream in(text);
    json::Reader::Read(body, in);
    return body;
}

// Bytes 0-9 as "interval next delay+mode": "00EA2400 04030201 0302".
std::string fieldsHex(const Bytes& bytes)
{
    std::string text;
    char two[3];
    for (std::size_t i = 0; i < 10; ++i) {
        if (i == 4 || i == 8) {
            text += ' ';
        }
        std::snprintf(two, sizeof(two), "%02X", bytes[i]);
        text += two;
    }
    return text;
}

// "write <fieldsHex>", "start", "write <fieldsHex> start", "<status> <code>",
// or "throws".
std::string outcome(const std::function<LearnPlan(Bytes&)>& decide)
{
    Bytes properties = readProperties();
    LearnPlan plan;
    try {
        plan = decide(properties);
    } catch (const std::exception&) {
        return "throws";
    }
    EXPECT_TRUE(std::equal(properties.begin() + 10, properties.end(), readProperties().begin() + 10))
        << "bytes 10-31 changed";
    if (plan.refusal != LearnPlan::NONE) {
        EXPECT_FALSE(plan.write || plan.start);
        switch (plan.refusal) {
        case LearnPlan::INVALID_PARAMETER:
            return "400 5002";
        case LearnPlan::INVALID_PARAMETER_NOT_FOUND:
            return "404 5002";
        case LearnPlan::NOT_ALLOWED:
            return "400 69637";
        case LearnPlan::NOT_ALLOWED_NOT_FOUND:
            return "404 69637";
        default:
            return "unknown refusal";
        }
    }
    if (!plan.write) {
        EXPECT_EQ(readProperties(), properties) << "a plan that writes nothing changed the record";
    }
    std::string text = plan.write ? "write " + fieldsHex(properties) : "";
    if (plan.start) {
        text += text.empty() ? "start" : " start";
    }
    return text;
}

struct Row {
    const char* body;
    const char* expected;
};

TEST(LearnRequest, ScheduleParametersOfTheLearnOperation)
{
    // Bytes 0-9 read: 00EA2400 04030201 03 02.
    const Row rows[] = {
        {R"({"mode": "AUTO"})", "write 00EA2400 04030201 0300"},
        {R"({"mode": "auto"})", "write 00EA2400 04030201 0300"},
        {R"({"mode": "DISABLED", "interval": {"value": 2, "unit": "WEEK"}, "delayInHours": 9})",
         "write 00EA2400 04030201 0301"},
        {R"({"mode": "MANUAL", "interval": {"value": 2, "unit": "WEEK"}})", "start"},
        {R"({})", "404 5002"},
        {R"({"mode": 1})", "404 5002"},
        {R"({"mode": "ALERT-ONLY"})", "404 5002"},
        {R"({"mode": "AUTO", "interval": {"value": 2, "unit": "WEEK"}})", "write 00751200 04030201 0300"},
        {R"({"mode": "AUTO", "interval": {"value": 1.5, "unit": "WEEK"}})", "write C0D70D00 04030201 0300"},
        // The field counts whole seconds: 0.6 s is refused, never cut to 0.
        {R"({"mode": "AUTO", "interval": {"value": 0.000001, "unit": "WEEK"}})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"value": 0, "unit": "WEEK"}})", "400 5002"},
        // Above 0 but far below a second: refused, never the interval 0.
        {R"({"mode": "AUTO", "interval": {"value": 5e-324, "unit": "WEEK"}})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"value": 1e-300, "unit": "WEEK"}})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"value": 2, "unit": "week"}})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"value": "2", "unit": "WEEK"}})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"unit": "DAY"}})", "write 00EA2400 04030201 0300"},
        // The interval is range-checked before it becomes an integer.
        {R"({"mode": "AUTO", "interval": {"value": 7101.4, "unit": "WEEK"}})",
         "write 8061FFFF 04030201 0300"},
        {R"({"mode": "AUTO", "interval": {"value": 7101.5, "unit": "WEEK"}})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"value": 1e300, "unit": "WEEK"}})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": 168})", "write 00EA2400 04030201 A800"},
        // Whole hours: a fraction is refused, never cut to 168 or 0.
        {R"({"mode": "AUTO", "delayInHours": 168.9})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": -0.5})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": 0.25})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": 0})", "write 00EA2400 04030201 0000"},
        {R"({"mode": "AUTO", "delayInHours": 169})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": -1})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": 1e30})", "400 5002"},
        // A member of another kind is refused, never read as 0 hours, no
        // interval or false.
        {R"({"mode": "AUTO", "delayInHours": "12"})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": true})", "400 5002"},
        {R"({"mode": "AUTO", "delayInHours": null})", "400 5002"},
        // 2000-01-01T00:00:10 local (UTC here) is 10 seconds after the base.
        {R"({"mode": "AUTO", "nextLearnDateTime": "2000-01-01T00:00:10"})", "write 00EA2400 0A000000 0300"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "2000-01-01T00:00:10", "startImmediately": true})",
         "write 00EA2400 0A000000 0300 start"},
        {R"({"mode": "AUTO", "startImmediately": true})", "write 00EA2400 04030201 0300"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "1999-12-31T23:59:59"})", "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "1969-07-20T20:17:40"})", "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "2136-02-07T06:28:15"})", "write 00EA2400 FFFFFFFF 0300"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "2136-02-07T06:28:16"})", "400 5002"},
        // A text that is no date is refused as any invalid value is.
        {R"({"mode": "AUTO", "nextLearnDateTime": "next week"})", "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "garbage"})", "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": 10})", "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": null, "startImmediately": true})", "400 5002"},
        {R"({"mode": "AUTO", "interval": "2"})", "400 5002"},
        {R"({"mode": "AUTO", "interval": "x"})", "400 5002"},
        {R"({"mode": "AUTO", "interval": [2]})", "400 5002"},
        {R"({"mode": "AUTO", "interval": {"value": 2, "unit": 7}})", "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "2000-01-01T00:00:10", "startImmediately": "yes"})",
         "400 5002"},
        {R"({"mode": "AUTO", "nextLearnDateTime": "2000-01-01T00:00:10", "startImmediately": 1})",
         "400 5002"},
        {R"({"mode": "AUTO", "startImmediately": 1})", "400 5002"},
    };
    for (const Row& row : rows) {
        const json::Object parameters = parseBody(row.body);
        EXPECT_EQ(row.expected, outcome([&](Bytes& p) { return scheduleLearn(parameters, p); })) << row.body;
    }
}

TEST(LearnRequest, FlatBodyOfTheOperationsRequest)
{
    const std::string delay7 =
        R"("delay": {"year": 0, "month": 0, "day": 7, "hour": 0, "minute": 0, "second": 0})";
    const std::string week2 = R"("interval": {"value": 2, "unit": "WEEK"})";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {R"({"mode": "AUTO", )" + week2 + ", " + delay7 + "}", "write 00751200 04030201 0700"},
        {R"({"mode": "disabled", )" + week2 + ", " + delay7 + "}", "write 00751200 04030201 0701"},
        {R"({"mode": "MANUAL", )" + week2 + ", " + delay7 + "}", "write 00751200 04030201 0702"},
        {R"({"mode": "DISABLED", )" + week2 + ", " + delay7 + "}", "404 69637"},
        {R"({"mode": "DISABLED"})", "404 69637"},
        {R"({"mode": "AUTO"})", "400 69637"},
        {R"({"mode": "AUTO", )" + week2 + "}", "400 69637"},
        {R"({)" + week2 + ", " + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", "interval": {"unit": "WEEK"}, )" + delay7 + "}", "400 69637"},
        // A member of another kind is refused, never read as a default.
        {R"({"mode": 2})", "400 69637"},
        {R"({"mode": "AUTO", "interval": "2", )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", "interval": {"value": "2", "unit": "WEEK"}, )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", "interval": {"value": 2, "unit": true}, )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", )" + week2 + R"(, "delay": [0]})", "400 69637"},
        {R"({"mode": "AUTO", )" + week2 +
             R"(, "delay": {"year": 0, "month": 0, "day": "7", "hour": 0, "minute": 0, "second": 0}})",
         "400 69637"},
        // An unknown mode is answered before the members after it are read.
        {R"({"mode": "DISABLED", "interval": "2"})", "404 69637"},
        {R"({"mode": "AUTO", "interval": {"value": 0, "unit": "WEEK"}, )" + delay7 + "}",
         "write 00000000 04030201 0700"},
        {R"({"mode": "AUTO", "interval": {"value": 2, "unit": "week"}, )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", "interval": {"value": -1, "unit": "WEEK"}, )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", "interval": {"value": 5e-324, "unit": "WEEK"}, )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", "interval": {"value": 1e12, "unit": "WEEK"}, )" + delay7 + "}", "400 69637"},
        {R"({"mode": "AUTO", )" + week2 +
             R"(, "delay": {"year": 2015, "month": 0, "day": 0, "hour": 0, "minute": 0, "second": 0}})",
         "400 69637"},
        {R"({"mode": "AUTO", )" + week2 +
             R"(, "delay": {"year": 0, "month": 0, "day": 100, "hour": 68, "minute": 0, "second": 0}})",
         "write 00751200 04030201 A800"},
        // The delay counts whole hours: 168.5 is refused, never cut to 168.
        {R"({"mode": "AUTO", )" + week2 +
             R"(, "delay": {"year": 0, "month": 0, "day": 100, "hour": 68, "minute": 0, "second": 0.5}})",
         "400 69637"},
        {R"({"mode": "AUTO", )" + week2 +
             R"(, "delay": {"year": 0, "month": 0, "day": 0, "hour": -1, "minute": 0, "second": 0}})",
         "400 69637"},
        {R"({"mode": "AUTO", )" + week2 +
             R"(, "delay": {"year": 0, "month": 0, "day": 0, "hour": 0, "minute": 0}})",
         "400 69637"},
    };
    for (const auto& row : rows) {
        const json::Object body = parseBody(row.first);
        EXPECT_EQ(row.second, outcome([&](Bytes& p) { return scheduleOperations(body, p); })) << row.first;
    }
}

} // namespace
