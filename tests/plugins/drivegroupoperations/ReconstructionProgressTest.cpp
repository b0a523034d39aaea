// The reconstruction progress of a logical drive with a fixed clock, and the
// host's local clock in a fixed time zone.
#include "plugins/drivegroupoperations/ReconstructionProgress.h"

#include "controllerlib/records/LogicalDrive.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using plugins::dgops::getReconstructionProgress;
using plugins::dgops::reconstructionSecondsLeft;
namespace ld = drovex::ldinfo;
using Record = std::vector<std::uint8_t>;

// 2015-03-07 09:05:02 shifted by the offset, field by field, as mktime normalises it.
std::tm fixedClock(long long offset)
{
    // tm_year counts from 1900 and tm_mon from 0, so 115 and 2 mean March 2015. timegm and
    // gmtime_r both work in UTC, so the host's time zone has no effect. An offset of -600 gives
    // 8:55:02.
    std::tm t{};
    t.tm_year = 115;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 2;
    std::time_t base = ::timegm(&t) + static_cast<std::time_t>(offset);
    std::tm out{};
    ::gmtime_r(&base, &out);
    return out;
}

// Builds a record whose progress area holds two 16-bit words, the progress (65535 being complete)
// and then the elapsed seconds. With active false the same numbers are stored but another
// operation is marked as running, so only the flag differs.
Record reconstruction(std::uint16_t progress, std::uint16_t elapsed, bool active = true)
{
    Record record(ld::kSize, 0);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(ld::kProgActive, active ? drovex::kLdProgRecon : drovex::kLdProgCc);
    r.set(ld::kProgRecon.offset, 2, progress);
    r.set(ld::kProgRecon.offset + 2, 2, elapsed);
    return record;
}

// Injects fixedClock, so the start and end times are constants the tests can compare as text.
json::Object progressOf(const Record& record, bool pointInTime)
{
    json::Object progress;
    getReconstructionProgress(progress, drovex::ConstRecord(record.data(), record.size()), pointInTime,
                              fixedClock);
    return progress;
}

std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> out;
    for (const auto& member : object) {
        out.push_back(member.name);
    }
    return out;
}

double number(const json::Object& object, const char* a, const char* b)
{
    return object[a][b].CastTo<json::Number>().Value();
}

// Reads a figure stored either as UInt64 or as Number, where number() above accepts only the
// latter, and returns a double for both.
double count(const json::Object& object, const char* a, const char* b)
{
    const json::UnknownElement& e = object[a][b];
    return e.Is<json::UInt64>() ? static_cast<double>(e.CastTo<json::UInt64>().Value())
                                : e.CastTo<json::Number>().Value();
}

// Two separate reasons for an empty object: another operation is active, or the reconstruction is
// active but its progress is still 0, even with 600 s elapsed.
TEST(ReconstructionProgress, NothingWithoutARunningReconstruction)
{
    EXPECT_TRUE(progressOf(reconstruction(32767, 600, false), false).Empty());
    EXPECT_TRUE(progressOf(reconstruction(0, 600), false).Empty());
}

TEST(ReconstructionProgress, HalfWayAfterTenMinutes)
{
    const json::Object p = progressOf(reconstruction(32767, 600), false);
    EXPECT_EQ((std::vector<std::string>{"startDateTime", "elapsedTime", "percentage", "estimatedTimeLeft",
                                        "estimatedEndDateTime"}),
              names(p));
    // 32767 / 65535 is 49.9992 %, just short of half.
    EXPECT_NEAR(49.9992, number(p, "percentage", "value"), 1e-3);
    // The clock's 9:05:02 less the 600 s elapsed. Date and time fields are written without leading
    // zeros.
    EXPECT_EQ("2015-3-7T8:55:2", p["startDateTime"].CastTo<json::String>().Value());
    EXPECT_EQ("10", p["elapsedTime"]["minute"].CastTo<json::String>().Value());
    EXPECT_EQ("0", p["elapsedTime"]["second"].CastTo<json::String>().Value());
    EXPECT_EQ(600u, reconstructionSecondsLeft(32767, 600, false));
    // The estimate runs one second past: minute 10, second 1.
    EXPECT_EQ(10, count(p, "estimatedTimeLeft", "minute"));
    EXPECT_EQ(1, count(p, "estimatedTimeLeft", "second"));
    EXPECT_EQ("2015-3-7T9:15:3", p["estimatedEndDateTime"].CastTo<json::String>().Value());
}

TEST(ReconstructionProgress, PointInTime)
{
    // With the flag set, the start and elapsed members are left out. The same record also yields a
    // different estimate: 30000 s, which is 600 × 50, instead of 600 s.
    const json::Object p = progressOf(reconstruction(32767, 600), true);
    EXPECT_EQ((std::vector<std::string>{"percentage", "estimatedTimeLeft", "estimatedEndDateTime"}),
              names(p));
    EXPECT_EQ(30000u, reconstructionSecondsLeft(32767, 600, true));
}

// The estimate is not cut to 16 bits, and the added second carries.
TEST(ReconstructionProgress, LongEstimatesAndCarriedSecond)
{
    // 1 % done after 700 s: 69,300 s left, more than 16 bits hold.
    EXPECT_EQ(69300u, reconstructionSecondsLeft(655, 700, false) / 100 * 100);
    // The estimate is about 700 × 64880 / 655 = 69337 s, of which the check above compares only
    // the whole hundreds. Cut to 16 bits it would be 3801.
    EXPECT_GT(reconstructionSecondsLeft(655, 700, false), 65535u);
    // The longest estimate: past the signed 32-bit range.
    EXPECT_GT(reconstructionSecondsLeft(1, 65535, false), 2147483647u);
    // One step of 65535 done in 65535 s leaves about 65535 × 65534 = 4294770690 s, just below
    // 2^32. The seconds figure must stay under 60 even at that size.
    const json::Object longest = progressOf(reconstruction(1, 65535), false);
    EXPECT_LT(count(longest, "estimatedTimeLeft", "second"), 60);

    // 59 s left: one minute, second 0, and the end in the next minute.
    Record record = reconstruction(32767, 59);
    const json::Object p = progressOf(record, false);
    EXPECT_EQ(1, count(p, "estimatedTimeLeft", "minute"));
    EXPECT_EQ(0, count(p, "estimatedTimeLeft", "second"));
    EXPECT_EQ("2015-3-7T9:6:2", p["estimatedEndDateTime"].CastTo<json::String>().Value());
}

TEST(ReconstructionProgress, HostLocalClockFollowsTheTimeZone)
{
    const char* saved = std::getenv("TZ");
    // Copied before the first setenv, which may invalidate the text getenv returned. The pointer
    // itself is used afterwards only to tell whether TZ was set.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::time_t now = std::time(nullptr);
    const std::tm utc = plugins::dgops::hostLocalClock()(3600);
    ::setenv("TZ", "UTC-2", 1); // two hours east
    ::tzset();
    const std::tm east = plugins::dgops::hostLocalClock()(3600);
    // The environment belongs to the whole process, so TZ is put back for later tests, and removed
    // again if it was unset. tzset makes the C library take up the change.
    if (saved != nullptr) {
        ::setenv("TZ", previous.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    std::tm expected{};
    const std::time_t later = now + 3600;
    ::gmtime_r(&later, &expected);
    EXPECT_EQ(expected.tm_hour, utc.tm_hour);
    // The remainder covers the change of day: hour 23 in UTC is hour 1 two hours east.
    EXPECT_EQ((utc.tm_hour + 2) % 24, east.tm_hour);
}

} // namespace
