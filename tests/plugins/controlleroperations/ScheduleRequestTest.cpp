// The SCHEDULE members applied to the patrol-read and consistency-check
// records, byte for byte: mode and interval texts, maxConcurrency, start
// times in two time zones, and the excluded virtual drives in both forms.
#include "plugins/controlleroperations/ScheduleRequest.h"

#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

namespace {

using namespace plugins::ctrlops;
using Bytes = std::vector<std::uint8_t>;

// The request's server and controller.
const OwnController OWN = {"0", 0};

// "/api" at the start of a URI in `text` stands for the configured prefix.
json::Object object(std::string text)
{
    // The test texts are written with "/api", while the code under test expects the prefix the
    // preferences give, so the texts are brought in line before they are parsed.
    const std::string prefix = launcher::Preferences::get_instance()->get_uri_prefix();
    // The pattern includes the opening quote, so "/api" inside a longer path is left alone. The
    // search resumes behind the inserted prefix; with a prefix of "/api" itself it would otherwise
    // find the same place again and not end.
    for (std::size_t at = text.find("\"/api/"); at != std::string::npos;
         at = text.find("\"/api/", at + 1 + prefix.size())) {
        // Skips the quote and replaces the four characters of "/api"; the slash after them stays
        // as the separator.
        text.replace(at + 1, 4, prefix);
    }
    json::Object result;
    std::istringstream in(text);
    json::Reader::Read(result, in);
    return result;
}

// Reads four bytes at `at` as a little-endian number, the byte order the records' times and
// intervals are checked in. The caller must keep at + 3 inside the record, since the index is not
// checked.
std::uint32_t u32(const Bytes& b, std::size_t at)
{
    // The top byte is widened before its shift: a byte promotes to int, and a value such as 0xEE
    // shifted by 24 would run into the sign bit.
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                      static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Sets TZ for the life of the object.
class ScopedZone {
public:
    // Remembers the zone in force, then switches. tzset has to follow setenv so that the C
    // library's local-time conversions take up the new value.
    explicit ScopedZone(const char* zone)
    {
        // getenv hands out a pointer into the environment, which the setenv below may invalidate,
        // so the text is copied into m_old first.
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts the earlier state back even when an ASSERT leaves the test early, so that later tests
    // in the process don't inherit the zone.
    ~ScopedZone()
    {
        if (m_had) {
            ::setenv("TZ", m_old.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Whether TZ was set at all. An empty TZ and an absent one mean different zones to the C
    // library, so an empty m_old alone could not tell which to restore.
    bool m_had;
    std::string m_old;
};

// Modes and intervals share one map, so different words can give the same number: MANUAL and
// SEQUENTIAL are both 1, DISABLED and CONCURRENT both 2. Intervals are seconds, MONTHLY being 30
// days of 86400. As CONTINUOUSLY is -1, a text the map lacks has to be reported by another value,
// -2.
TEST(ScheduleTexts, OneMapForModesAndIntervalsComparedExactly)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"AUTO", 0},          {"MANUAL", 1},        {"DISABLED", 2},      {"SEQUENTIAL", 1},
        {"CONCURRENT", 2},    {"HOURLY", 3600},     {"DAILY", 86400},     {"WEEKLY", 604800},
        {"MONTHLY", 2592000}, {"CONTINUOUSLY", -1}, {"continuously", -2}, {"", -2},
        {"Auto", -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, scheduleModeValue(c.first)) << c.first;
    }
}

// A count of drives the record's byte holds, taken whole: nothing is cut,
// wrapped into the byte or read as 0.
TEST(ScheduleTexts, MaxConcurrencyIsAWholeCountOfOneTo255)
{
    // `value` counts for accepted rows alone. The refused numbers are picked for what a narrowing
    // cast would make of them: 257 would become 1, 256 would become 0 and -1 would become 255. 4.0
    // passes because it has no fractional part, while 2.9 does not.
    struct Case {
        const char* json;
        bool accepted;
        std::uint8_t value;
    } cases[] = {{"1", true, 1},           {"255", true, 255},        {"4.0", true, 4},
                 {"257", false, 0},        {"2.9", false, 0},         {"-1", false, 0},
                 {"256", false, 0},        {"0", false, 0},           {"\"4\"", false, 0},
                 {"2147483647", false, 0}, {"-2147483648", false, 0}, {"1e300", false, 0},
                 {"null", false, 0},       {"[]", false, 0},          {"{}", false, 0}};
    for (const Case& c : cases) {
        // The value is wrapped as a member because the reader helper fills an object; this way any
        // JSON kind, null and arrays included, can reach the function.
        json::Object member = object(std::string("{\"m\": ") + c.json + "}");
        std::uint8_t value = 0;
        EXPECT_EQ(c.accepted, concurrencyByte(member["m"], value)) << c.json;
        if (c.accepted) {
            EXPECT_EQ(c.value, value) << c.json;
        }
    }
}

// 757382400 is the span from 2000 to 2024 in UTC: 24 years of 365 days plus the 6 leap days of
// 2000 to 2020 make 8766 days of 86400 seconds. The Berlin rows are 3600 higher because their base
// lies an hour before the true local midnight. The rows also show that a trailing Z and a
// lower-case t are accepted.
TEST(ScheduleTexts, StartTimesCountFromTheLocalYear2000)
{
    struct Case {
        const char* zone;
        const char* text;
        std::uint32_t seconds;
    } cases[] = {
        {"UTC", "2000-01-01T00:00:00", 0},
        {"UTC", "2024-01-01T00:00:00Z", 757382400},
        {"UTC", "2024-01-02t00:00:00", 757382400 + 86400},
        // The base is local midnight taken with daylight saving in force: one hour earlier.
        {"Europe/Berlin", "2000-01-01T00:00:00", 3600},
        {"Europe/Berlin", "2024-01-01T00:00:00", 757382400 + 3600},
        {"Europe/Berlin", "2024-01-01T01:00:00", 757382400 + 7200},
    };
    for (const Case& c : cases) {
        // Lives for one row, so each zone is undone before the next is set. It must stand before
        // the conversion, which reads the zone in force.
        ScopedZone zone(c.zone);
        json::Object member = object(std::string("{\"t\": \"") + c.text + "\"}");
        std::uint32_t seconds = 0;
        ASSERT_TRUE(controllerStartTime(member["t"], seconds)) << c.zone << " " << c.text;
        EXPECT_EQ(c.seconds, seconds) << c.zone << " " << c.text;
    }
    // Refusals don't depend on the zone, so these run in the process's own: an empty text, a word,
    // a month of 13 and a number in place of a text.
    std::uint32_t seconds = 0;
    for (const char* bad :
         {"{\"t\": \"\"}", "{\"t\": \"tomorrow\"}", "{\"t\": \"2024-13-01T00:00:00\"}", "{\"t\": 5}"}) {
        json::Object member = object(bad);
        EXPECT_FALSE(controllerStartTime(member["t"], seconds)) << bad;
    }
}

// Accepted URIs cover both ends of the byte, 0 and 255, and three spellings of the virtualDrives
// segment, whose case does not matter.
TEST(ScheduleTexts, VirtualDriveUrisGiveTheirTargetIdsOrRefuse)
{
    std::vector<std::uint8_t> ids;
    json::Object good = object(R"({"u": ["/api/servers/0/controllers/0/virtualDrives/12",
                                         "/api/servers/0/controllers/0/VIRTUALDRIVES/0",
                                         "/api/servers/0/controllers/0/virtualdrives/255"]})");
    ASSERT_TRUE(virtualDriveTargetIds(good["u"], OWN, ids));
    // The ids come out in the order of the request, not sorted; the standard records store them in
    // that order too.
    EXPECT_EQ((std::vector<std::uint8_t>{12, 0, 255}), ids);

    // An id above 255 (300 would have become 44), a URI naming no virtual
    // drive, a number in place of a text, a virtual drive of another
    // controller or server, a trailing segment, no prefix.
    for (const char* bad : {R"({"u": ["/api/servers/0/controllers/0/virtualdrives/300"]})",
                            R"({"u": ["/api/servers/0/controllers/0/virtualdrives/256"]})",
                            R"({"u": ["/api/servers/0/controllers/3"]})",
                            R"({"u": ["/api/servers/0/controllers/0/physicaldevices/3"]})",
                            R"({"u": ["/api/servers/0/controllers/0/virtualdrives/"]})", R"({"u": [3]})",
                            R"({"u": ["/api/servers/0/controllers/1/virtualdrives/3"]})",
                            R"({"u": ["/api/servers/peer/controllers/0/virtualdrives/3"]})",
                            R"({"u": ["/api/servers/0/controllers/0/virtualdrives/3/x"]})",
                            R"({"u": ["/api/servers/0/controllers/0/physicaldevices/0/virtualdrives/3"]})",
                            R"({"u": ["/servers/0/controllers/0/virtualdrives/3"]})"}) {
        // The last text has no "/api" for object() to replace, so it arrives without a prefix,
        // which is what it is there to test.
        json::Object uris = object(bad);
        EXPECT_FALSE(virtualDriveTargetIds(uris["u"], OWN, ids)) << bad;
    }
}

// A JSON array of `count` virtual-drive URIs for the limits below. Ids run from 0 and start over
// after 255, so up to 256 entries name different drives; a count of 0 gives "[]".
std::string uris(std::size_t count)
{
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        list += (i == 0 ? "\"" : ", \"") + std::string("/api/servers/0/controllers/0/virtualdrives/") +
                std::to_string(i % 256) + "\"";
    }
    return "[" + list + "]";
}

// The extended patrol-read record: mode, concurrency, the SSD flag and the number of exclusions in
// bytes 0 to 3, a 256-bit exclusion map in bytes 8 to 39, the start time at 104 and the interval
// at 108. "manual" in lower case is accepted here although the text map compares exactly, so the
// mode's case is folded before the lookup.
TEST(PatrolReadSchedule, ExtendedRecordTakesTheMembersAndTheExclusionMap)
{
    // The fill is a value no member of this request writes, so a byte that still holds 0xEE was
    // left as read.
    Bytes record(120, 0xEE);
    bool start = false;
    json::Object p = object(R"({"mode": "manual", "maxConcurrency": 4, "isIncludeSSD": true,
                                "interval": "CONTINUOUSLY", "startImmediately": true,
                                "excludeVirtualDrives": ["/api/servers/0/controllers/0/virtualdrives/3",
                                                         "/api/servers/0/controllers/0/virtualdrives/10",
                                                         "/api/servers/0/controllers/0/virtualdrives/255"]})");
    ASSERT_TRUE(applyPatrolReadSchedule(p, OWN, patrolReadForm(true), record, start));
    EXPECT_TRUE(start);
    EXPECT_EQ(1, record[0]);
    EXPECT_EQ(4, record[1]);
    EXPECT_EQ(1, record[2]);
    EXPECT_EQ(3, record[3]);
    EXPECT_EQ(0xEE, record[4]); // untouched
    // Id n sets bit n % 8 of map byte n / 8: 3 gives 0x08 in byte 0, 10 gives 0x04 in byte 1 and
    // 255 gives 0x80 in byte 31. Comparing the whole map also proves that the 0xEE fill was
    // cleared before the bits were set.
    Bytes map(record.begin() + 8, record.begin() + 40);
    Bytes expected(32, 0);
    expected[0] = 0x08;
    expected[1] = 0x04;
    expected[31] = 0x80;
    EXPECT_EQ(expected, map);
    // CONTINUOUSLY is -1 in the text map and lands in the unsigned field with all bits set.
    EXPECT_EQ(0xFFFFFFFFu, u32(record, 108));
    EXPECT_EQ(0xEEEEEEEEu, u32(record, 104)); // no startTime
}

// The standard record lists ids from byte 4 on, two bytes each with the second 0, in place of the
// map; its interval is at 200.
TEST(PatrolReadSchedule, StandardRecordTakesTheIdListAndKeepsTheRest)
{
    Bytes record(208, 0xEE);
    // Starts as true to show that a request without startImmediately sets it to false instead of
    // leaving it alone.
    bool start = true;
    json::Object p = object(R"({"mode": "WEEKLY", "interval": "DISABLED",
                                "excludeVirtualDrives": ["/api/servers/0/controllers/0/virtualdrives/5",
                                                         "/api/servers/0/controllers/0/virtualdrives/2"]})");
    ASSERT_TRUE(applyPatrolReadSchedule(p, OWN, patrolReadForm(false), record, start));
    EXPECT_FALSE(start);
    EXPECT_EQ(128, record[0]); // the low byte of 604800, as the map gives it
    EXPECT_EQ(0xEE, record[1]);
    EXPECT_EQ(2, record[3]);
    EXPECT_EQ(5, record[4]);
    EXPECT_EQ(0, record[5]);
    EXPECT_EQ(2, record[6]);
    EXPECT_EQ(0, record[7]);
    // The third entry's place keeps its old content: entries beyond the count in byte 3 are not
    // cleared, so a reader of the record has to go by that count.
    EXPECT_EQ(0xEE, record[8]);
    EXPECT_EQ(2u, u32(record, 200));
}

// Each text breaks one rule, and a single bad member refuses the request even with a valid mode
// beside it. The mode itself is required. 4294967297 is 2^32 + 1 and would pass as 1 if cut to 32
// bits. "daily" fails because, unlike the mode, the interval must match in case.
TEST(PatrolReadSchedule, RefusalsLeaveNothingToWrite)
{
    const char* refused[] = {
        R"({})",
        R"({"mode": "SOMETIMES"})",
        R"({"mode": 1})",
        R"({"mode": "AUTO", "maxConcurrency": 256})",
        R"({"mode": "AUTO", "maxConcurrency": "3"})",
        R"({"mode": "AUTO", "maxConcurrency": 4294967297})",
        R"({"mode": "AUTO", "maxConcurrency": 258})",
        R"({"mode": "AUTO", "maxConcurrency": 2.5})",
        R"({"mode": "AUTO", "maxConcurrency": -1})",
        R"({"mode": "AUTO", "interval": "daily"})",
        R"({"mode": "AUTO", "startTime": ""})",
        R"({"mode": "AUTO", "excludeVirtualDrives": ["/api/servers/0/controllers/0/virtualdrives/256"]})",
    };
    for (const char* text : refused) {
        Bytes record(208, 0);
        bool start = false;
        EXPECT_FALSE(applyPatrolReadSchedule(object(text), OWN, patrolReadForm(false), record, start))
            << text;
    }
}

// The two forms are limited by different things. The standard list has room for 96 entries, which
// fill bytes 4 to 195. The extended map has a bit for all 256 ids, but the count in byte 3 goes no
// higher than 255.
TEST(PatrolReadSchedule, ExclusionsBeyondWhatTheRecordHoldsAreRefused)
{
    struct Case {
        bool extended;
        std::size_t held;
    } cases[] = {{false, 96}, {true, 255}};
    for (const Case& c : cases) {
        bool start = false;
        Bytes record(c.extended ? 120 : 208, 0);
        json::Object full = object("{\"mode\": \"AUTO\", \"excludeVirtualDrives\": " + uris(c.held) + "}");
        ASSERT_TRUE(applyPatrolReadSchedule(full, OWN, patrolReadForm(c.extended), record, start)) << c.held;
        EXPECT_EQ(c.held, record[3]);
        // One more than fits has to refuse the request as a whole; a shortened list would leave a
        // drive in the patrol read that the caller asked to exclude.
        json::Object over =
            object("{\"mode\": \"AUTO\", \"excludeVirtualDrives\": " + uris(c.held + 1) + "}");
        EXPECT_FALSE(applyPatrolReadSchedule(over, OWN, patrolReadForm(c.extended), record, start))
            << c.held + 1;
    }
    // 256 URIs no longer wrap to a count of 0.
    bool start = false;
    Bytes record(120, 0);
    EXPECT_FALSE(
        applyPatrolReadSchedule(object("{\"mode\": \"AUTO\", \"excludeVirtualDrives\": " + uris(256) + "}"),
                                OWN, patrolReadForm(true), record, start));
}

// [] clears the exclusions; a member of another kind is refused in both
// schedules and both forms, never read as [], which would drop them all.
TEST(PatrolReadSchedule, OnlyAnEmptyArrayClearsTheExclusions)
{
    bool start = false;
    // Starting with every bit set, the record reads as if all drives were excluded, so the zeros
    // checked below must have been written by the request.
    Bytes cleared(120, 0xFF);
    ASSERT_TRUE(applyPatrolReadSchedule(object(R"({"mode": "AUTO", "excludeVirtualDrives": []})"), OWN,
                                        patrolReadForm(true), cleared, start));
    EXPECT_EQ(0, cleared[3]);
    EXPECT_EQ(Bytes(32, 0), Bytes(cleared.begin() + 8, cleared.begin() + 40));
    for (const char* member : {"7", "\"x\"", "null", "{}", "true", "\"\""}) {
        for (const bool extended : {true, false}) {
            Bytes record(extended ? 120 : 208, 0xFF);
            EXPECT_FALSE(applyPatrolReadSchedule(
                object(std::string(R"({"mode": "AUTO", "excludeVirtualDrives": )") + member + "}"), OWN,
                patrolReadForm(extended), record, start))
                << member;
            // The standard forms differ in length, 168 bytes here against 208 for the patrol read;
            // the extended ones are both 120.
            Bytes cc(extended ? 120 : 168, 0xFF);
            // AUTO alone leaves the list as read, and is refused all the same.
            EXPECT_FALSE(applyConsistencyCheckSchedule(
                object(std::string(R"({"mode": "AUTO", "excludeVirtualDrives": )") + member + "}"), OWN,
                consistencyCheckForm(extended), cc))
                << member;
            // With a valid mode and concurrency the exclusions are the one member left to refuse,
            // on the path where the list would be written to the record.
            EXPECT_FALSE(applyConsistencyCheckSchedule(
                object(
                    std::string(R"({"mode": "SEQUENTIAL", "maxConcurrency": 2, "excludeVirtualDrives": )") +
                    member + "}"),
                OWN, consistencyCheckForm(extended), cc))
                << member;
        }
    }
}

// Each row runs against a fresh standard record filled with 0x77, so -1 and an unset interval can
// be checked as the fill still being there. "disabled" in lower case shows that the mode's case is
// folded here as well, while "hourly" shows that the interval's is not.
TEST(ConsistencyCheckSchedule, ModeAndConcurrencyRules)
{
    struct Case {
        const char* parameters;
        bool accepted;
        int modeByte;     // -1: as read
        int concurrency;  // -1: as read
        bool intervalSet; // interval 3600 written
    } cases[] = {
        // DISABLED writes mode 0 and looks at nothing else.
        {R"({"mode": "disabled", "interval": "never", "maxConcurrency": 0})", true, 0, -1, false},
        // AUTO without maxConcurrency: the working mode is 0, the rest is ignored.
        {R"({"mode": "AUTO", "interval": "HOURLY"})", true, -1, -1, false},
        // A maxConcurrency that is no whole count of 1 to 255 is refused,
        // never cut, wrapped or left unwritten.
        {R"({"mode": "AUTO", "maxConcurrency": 256, "interval": "HOURLY"})", false, -1, -1, false},
        {R"({"mode": "AUTO", "maxConcurrency": 0, "interval": "HOURLY"})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": 258})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": -1})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": 2.5})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": "abc"})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": null})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": []})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": {}})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": 255})", true, 255, 255, false},
        // A non-zero maxConcurrency goes into the mode and the concurrency byte.
        {R"({"mode": "AUTO", "maxConcurrency": 4, "interval": "HOURLY"})", true, 4, 4, true},
        // SEQUENTIAL keeps the reported mode byte and applies the rest.
        {R"({"mode": "SEQUENTIAL", "interval": "HOURLY"})", true, -1, -1, true},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": 256})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": 0.4})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "interval": "hourly"})", false, -1, -1, false},
        {R"({"mode": "SEQUENTIAL", "maxConcurrency": -3000000000})", false, -1, -1, false},
        {R"({"mode": "NEVER"})", false, -1, -1, false},
        {R"({"interval": "HOURLY"})", false, -1, -1, false},
    };
    for (const Case& c : cases) {
        Bytes record(168, 0x77);
        ASSERT_EQ(c.accepted, applyConsistencyCheckSchedule(object(c.parameters), OWN,
                                                            consistencyCheckForm(false), record))
            << c.parameters;
        // A refused request is judged by its return value; what the record then holds is not
        // checked.
        if (!c.accepted) {
            continue;
        }
        EXPECT_EQ(c.modeByte < 0 ? 0x77 : c.modeByte, record[0]) << c.parameters;
        EXPECT_EQ(c.concurrency < 0 ? 0x77 : c.concurrency, record[1]) << c.parameters;
        // The interval is a 32-bit field at byte 156 of the standard record, so an untouched one
        // reads as four fill bytes, 0x77777777.
        EXPECT_EQ(c.intervalSet ? 3600u : 0x77777777u, u32(record, 156)) << c.parameters;
    }
}

// One request is applied to both forms, which hold the same members at different places: the start
// time is at 152 in the standard record and at 104 in the extended one.
TEST(ConsistencyCheckSchedule, ExclusionsAndStartTimeInBothForms)
{
    // In UTC the base is the true midnight, so the second of January 2000 is exactly one day,
    // 86400. Without a fixed zone the result would depend on the machine.
    ScopedZone zone("UTC");
    const std::string p = R"({"mode": "SEQUENTIAL", "startTime": "2000-01-02T00:00:00",
                              "excludeVirtualDrives": ["/api/servers/0/controllers/0/virtualdrives/0",
                                                       "/api/servers/0/controllers/0/virtualdrives/9"]})";
    Bytes standard(168, 0xEE);
    ASSERT_TRUE(applyConsistencyCheckSchedule(object(p), OWN, consistencyCheckForm(false), standard));
    EXPECT_EQ(2, standard[3]);
    EXPECT_EQ(0, standard[4]);
    EXPECT_EQ(9, standard[6]);
    EXPECT_EQ(86400u, u32(standard, 152));

    Bytes extended(120, 0xEE);
    ASSERT_TRUE(applyConsistencyCheckSchedule(object(p), OWN, consistencyCheckForm(true), extended));
    EXPECT_EQ(2, extended[3]);
    // The map starts at byte 8: id 0 is bit 0 of its first byte, id 9 is bit 1 of its second. The
    // zero in byte 10 shows that the fill was cleared where no id is set.
    EXPECT_EQ(0x01, extended[8]);
    EXPECT_EQ(0x02, extended[9]);
    EXPECT_EQ(0, extended[10]);
    EXPECT_EQ(86400u, u32(extended, 104));

    // The standard list holds 74 ids here, not 96: from byte 4, 74 entries of two bytes end at
    // 152, where the start time begins. A 75th would overwrite it.
    Bytes full(168, 0);
    EXPECT_FALSE(applyConsistencyCheckSchedule(
        object("{\"mode\": \"SEQUENTIAL\", \"excludeVirtualDrives\": " + uris(75) + "}"), OWN,
        consistencyCheckForm(false), full));
    EXPECT_TRUE(applyConsistencyCheckSchedule(
        object("{\"mode\": \"SEQUENTIAL\", \"excludeVirtualDrives\": " + uris(74) + "}"), OWN,
        consistencyCheckForm(false), full));
}

} // namespace
