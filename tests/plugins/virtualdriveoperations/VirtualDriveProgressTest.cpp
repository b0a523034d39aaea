// The progress of a virtual drive's operations, built from its LDInfo record
// with a fixed clock: which operation each builder reads, the percentage, the
// start and elapsed time, and the estimate with its one added second, carried
// and never cut to 16 bits.
#include "plugins/virtualdriveoperations/VirtualDriveProgress.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/LogicalDrive.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <vector>

namespace {

using namespace plugins::vdops;
namespace ld = drovex::ldinfo;

// 2024-03-07 09:05:00, whatever the time zone of the test.
const ProgressClock& fixedClock()
{
    // The clock is handed out by reference, so it is static and outlives the call. The offset is
    // in seconds and may be negative.
    static const ProgressClock clock = [](long long offset) {
        std::tm base{};
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
        base.tm_year = 124;
        base.tm_mon = 2;
        base.tm_mday = 7;
        base.tm_hour = 9;
        base.tm_min = 5;
        // timegm reads the fields as UTC, and the offset is added to the resulting seconds, so
        // crossing midnight also moves the date. An offset of -90061 gives 2024-03-06 08:03:59.
        const std::time_t at = ::timegm(&base) + offset;
        std::tm t{};
        ::gmtime_r(&at, &t);
        return t;
    };
    return clock;
}

// Writes the object and flattens the layout, so that expected values can be one-line literals. It
// works on characters, not tokens: a tab, a newline or " : " inside a string value would be
// changed too.
std::string text(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    std::string compact;
    for (char c : out.str()) {
        if (c != '\n' && c != '\t') {
            compact += c;
        }
    }
    // The search resumes at the replaced spot. Every replacement shortens the text by two
    // characters, so the loop ends.
    for (std::size_t at = compact.find(" : "); at != std::string::npos; at = compact.find(" : ", at)) {
        compact.replace(at, 3, ":");
    }
    return compact;
}

// A record buffer of ld::kSize zero bytes. Whatever a test does not set stays zero, and the
// setters return the object so that they can be chained.
struct LdInfo {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(ld::kSize, 0);

    LdInfo& set(std::size_t offset, std::size_t width, std::uint64_t value)
    {
        drovex::MutableRecord(bytes.data(), bytes.size()).set(offset, width, value);
        return *this;
    }
    // The progress pair of `pair`: progress word and elapsed seconds.
    LdInfo& pair(drovex::Field pair, std::uint16_t done, std::uint16_t seconds)
    {
        // The seconds start two bytes after the progress word. Both are 16 bits wide, so 65535 is
        // the largest value of either, and as progress it stands for 100 percent.
        return set(pair.offset, 2, done).set(pair.offset + 2, 2, seconds);
    }
    drovex::ConstRecord record() const { return drovex::ConstRecord(bytes.data(), bytes.size()); }
};

// BGI and INIT both end in initializationProgress and differ only in the flag that build() passes.
enum class Builder { CC, BGI, INIT, RECON };

// Starts from an empty object, so a builder that finds nothing to report leaves "{}". The info
// must stay alive during the call, since the record is made from its buffer.
json::Object build(Builder builder, const LdInfo& info, bool pointInTime)
{
    json::Object progress;
    switch (builder) {
    case Builder::CC:
        consistencyCheckProgress(progress, info.record(), pointInTime, fixedClock());
        break;
    case Builder::BGI:
        // The flag is true for the background initialization and false for the ordinary one, which
        // have separate operation bits and progress pairs.
        initializationProgress(progress, info.record(), pointInTime, true, fixedClock());
        break;
    case Builder::INIT:
        initializationProgress(progress, info.record(), pointInTime, false, fixedClock());
        break;
    case Builder::RECON:
        reconstructionProgress(progress, info.record(), pointInTime, fixedClock());
        break;
    }
    return progress;
}

// One row of the table. The pair says where done and seconds are written, which need not be the
// pair the builder reads: the last row fills the background pair and asks for the ordinary
// initialization.
struct ProgressCase {
    const char* name;
    Builder builder;
    std::uint32_t active;
    std::uint32_t pause;
    drovex::Field pair;
    std::uint16_t done;
    std::uint16_t seconds;
    bool pointInTime;
    const char* expected;
};

// Covers which members appear as well as their values. Progress 0 gives nothing even with elapsed
// seconds, full progress drops the estimate, zero seconds leave the percentage alone, and a
// point-in-time request omits the start and elapsed time.
TEST(VirtualDriveProgress, BuildersReadTheirOperationAndPair)
{
    // The percentage is done * 100 / 65535. Half way, 3725 s * 49.9992 / 50.0008 is 3724 whole
    // seconds, and the added one gives 1:02:05. The point-in-time rows fit seconds times the
    // percent still open: 60 * 90.0008 is 5400, plus one is 1:30:01, and 1000 * 99.9985 is 99998,
    // plus one is 99999 s, or 27:46:39. Elapsed values are expected as strings, estimated ones as
    // numbers.
    const ProgressCase cases[] = {
        {"nothing runs", Builder::CC, 0, 0, ld::kProgCc, 32768, 3725, false, "{}"},
        {"progress 0", Builder::CC, ld::kOpCc, 0, ld::kProgCc, 0, 3725, false, "{}"},
        {"done, no time left", Builder::CC, ld::kOpCc, 0, ld::kProgCc, 65535, 600, false,
         R"({"startDateTime":"2024-3-7T8:55:0","elapsedTime":{"year":"0","month":"0","day":"0","hour":"0",)"
         R"("minute":"10","second":"0"},"percentage":{"value":100,"unit":"%"}})"},
        {"half way", Builder::CC, ld::kOpCc, 0, ld::kProgCc, 32768, 3725, false,
         R"({"startDateTime":"2024-3-7T8:2:55","elapsedTime":{"year":"0","month":"0","day":"0","hour":"1",)"
         R"("minute":"2","second":"5"},"percentage":{"value":50.000762939453125,"unit":"%"},)"
         R"("estimatedTimeLeft":{"year":0,"month":0,"day":0,"hour":1,"minute":2,"second":5},)"
         R"("estimatedEndDateTime":"2024-3-7T10:7:5"})"},
        {"erase uses the pair of the check", Builder::CC, ld::kOpErase, 0, ld::kProgCc, 65535, 60, false,
         R"({"startDateTime":"2024-3-7T9:4:0","elapsedTime":{"year":"0","month":"0","day":"0","hour":"0",)"
         R"("minute":"1","second":"0"},"percentage":{"value":100,"unit":"%"}})"},
        {"no elapsed seconds", Builder::INIT, ld::kOpInit, 0, ld::kProgInit, 100, 0, false,
         R"({"percentage":{"value":0.15259021520614624023,"unit":"%"}})"},
        {"point in time", Builder::RECON, ld::kOpRecon, 0, ld::kProgRecon, 6553, 60, true,
         R"({"percentage":{"value":9.999237060546875,"unit":"%"},)"
         R"("estimatedTimeLeft":{"year":0,"month":0,"day":0,"hour":1,"minute":30,"second":1},)"
         R"("estimatedEndDateTime":"2024-3-7T10:35:1"})"},
        {"estimate past 65535 seconds", Builder::RECON, ld::kOpRecon, 0, ld::kProgRecon, 1, 1000, true,
         R"({"percentage":{"value":0.001525902189314365387,"unit":"%"},)"
         R"("estimatedTimeLeft":{"year":0,"month":0,"day":1,"hour":27,"minute":46,"second":39},)"
         R"("estimatedEndDateTime":"2024-3-8T12:51:39"})"},
        {"paused check shows nothing", Builder::CC, 0, ld::kOpCc, ld::kProgCc, 65535, 60, false, "{}"},
        {"paused reconstruction shows nothing", Builder::RECON, 0, ld::kOpRecon, ld::kProgRecon, 65535, 60,
         false, "{}"},
        {"paused background initialization", Builder::BGI, 0, ld::kOpBgi, ld::kProgBgi, 65535, 60, false,
         R"({"startDateTime":"2024-3-7T9:4:0","elapsedTime":{"year":"0","month":"0","day":"0","hour":"0",)"
         R"("minute":"1","second":"0"},"percentage":{"value":100,"unit":"%"}})"},
        {"paused initialization", Builder::INIT, 0, ld::kOpInit, ld::kProgInit, 65535, 60, false,
         R"({"startDateTime":"2024-3-7T9:4:0","elapsedTime":{"year":"0","month":"0","day":"0","hour":"0",)"
         R"("minute":"1","second":"0"},"percentage":{"value":100,"unit":"%"}})"},
        {"initialization ignores the background pair", Builder::INIT, ld::kOpBgi, 0, ld::kProgBgi, 65535, 60,
         false, "{}"},
    };
    // Each case gets a new zeroed record, so no operation bit or pair is carried over from the row
    // before.
    for (const ProgressCase& c : cases) {
        LdInfo info;
        // Active and paused operations are separate 32-bit words with the same operation bits. A
        // paused row therefore sets the bit in the second word and leaves the first at zero.
        info.set(ld::kProgActive.offset, 4, c.active).set(ld::kProgPause.offset, 4, c.pause);
        info.pair(c.pair, c.done, c.seconds);
        EXPECT_EQ(c.expected, text(build(c.builder, info, c.pointInTime))) << c.name;
    }
}

// Calls estimatedTime directly, so the seconds are exact and not the outcome of a progress word.
TEST(VirtualDriveProgress, TheAddedSecondIsCarried)
{
    // The second is added before the split into hours, minutes and seconds: 59 becomes 60 and
    // shows as one minute, and 70000 becomes 70001, or 19:26:41. Zero seconds give no estimate at
    // all, not one of a single second. With 53999 the end falls on the next day while "day" stays
    // 0, because only 15 hours are left.
    struct Case {
        std::uint64_t seconds;
        const char* expected;
    } cases[] = {
        {0, "{}"},
        {59, R"({"estimatedTimeLeft":{"year":0,"month":0,"day":0,"hour":0,"minute":1,"second":0},)"
             R"("estimatedEndDateTime":"2024-3-7T9:6:0"})"},
        {3599, R"({"estimatedTimeLeft":{"year":0,"month":0,"day":0,"hour":1,"minute":0,"second":0},)"
               R"("estimatedEndDateTime":"2024-3-7T10:5:0"})"},
        {53999, R"({"estimatedTimeLeft":{"year":0,"month":0,"day":0,"hour":15,"minute":0,"second":0},)"
                R"("estimatedEndDateTime":"2024-3-8T0:5:0"})"},
        {70000, R"({"estimatedTimeLeft":{"year":0,"month":0,"day":0,"hour":19,"minute":26,"second":41},)"
                R"("estimatedEndDateTime":"2024-3-8T4:31:41"})"},
    };
    for (const Case& c : cases) {
        json::Object progress;
        estimatedTime(progress, c.seconds, fixedClock());
        EXPECT_EQ(c.expected, text(progress)) << c.seconds;
    }
}

// 90061 seconds are 86400 + 3600 + 60 + 1. The day is 1, yet the hour is 25 because it counts all
// elapsed hours, while minutes and seconds are remainders.
TEST(VirtualDriveProgress, ElapsedHoursAreNotReducedByTheDays)
{
    json::Object progress;
    // The start is the fixed time minus the elapsed seconds, so it lands on the previous day at
    // 8:03:59.
    startTime(progress, 90061, fixedClock());
    EXPECT_EQ(
        R"({"startDateTime":"2024-3-6T8:3:59","elapsedTime":{"year":"0","month":"0","day":"1","hour":"25",)"
        R"("minute":"1","second":"1"}})",
        text(progress));
}

// The result is the address of the drive itself, without a trailing slash.
TEST(VirtualDriveDescriptor, UponIsTheRequestUriCutBeforeTheOperation)
{
    const std::string vd = "/api/v1/servers/0/controllers/0/virtualdrives/3";
    EXPECT_EQ(vd, uponUri(vd + "/operations/DELETE", "DELETE"));
    EXPECT_EQ(vd, uponUri(vd + "/operations/TORVANE", "TORVANE"));
    // Another case, or another operation, finds nothing to cut.
    EXPECT_EQ(vd + "/operations/delete", uponUri(vd + "/operations/delete", "DELETE"));
    // The operation passed in has to be the one in the address. Otherwise the address comes back
    // whole.
    EXPECT_EQ(vd + "/operations/HIDE", uponUri(vd + "/operations/HIDE", "DELETE"));
}

} // namespace
