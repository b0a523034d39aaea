// The helpers of the argument kinds: the drive location text against a
// command table of the test's own, the sense description numbers, and the
// property and date objects.
#include "plugins/core/eventmonitoring/BKJsonEvent.h"
#include "plugins/core/eventmonitoring/SenseCodeDescriptions.h"

#include "EventCommandTable.h"
#include "EventUnion.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

using namespace eventdoctest;
using plugins::BKJsonEvent;
using plugins::DriveArgument;

// Exercises the helpers of BKJsonEvent one at a time, without building a whole document. The drive
// location tests share one mutable commandState(): a case resets it, arranges enclosures,
// connectors or failing commands, then calls text(), which runs getPDString against the fake
// table. The result string shows which source was used, and the recorded ids and counters show
// which commands were called. The sense number and object tests need none of that state and call
// static helpers directly.
const std::uint8_t kBackplane = drovex::kEnclSgpio;
const std::uint8_t kSes = drovex::kEnclSes;
// As a connector index this means "no connector", which sends the lookup on to the next source; an
// index such as 5 or 7 that merely has no name gives "UNKNOWN" instead.
const std::uint8_t kNone = 0xFF;

class DriveLocationText : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommandState();
        // Two names, so connector indexes 0 and 1 resolve and higher ones do not.
        setConnectors({"Port 0 - 3", "Port 4 - 7"});
    }
    void TearDown() override { resetCommandState(); }

    // Drive 9 in slot 3 of the enclosure with index 20.
    std::string text(std::uint16_t locale = 2, DriveArgument drive = DriveArgument{9, 20, 3})
    {
        static const json::Object none;
        const std::uint8_t detail[256] = {};
        BKJsonEvent worker(0, detail, nullptr, "srv");
        return worker.getPDString(0, drive, eventCommandTable(), locale, "srv");
    }
};

// Walks the fallbacks of getPDString from the earliest failing read to the complete text. In the
// form names C is the connector, P the position and S the slot, which is 3 in the rows that run
// here.
TEST_F(DriveLocationText, EveryFormFromItsControllerAnswers)
{
    struct Case {
        const char* form;
        std::function<void()> arrange;
        // Null marks a row the loop skips, because its form needs another drive argument than
        // text() uses by default.
        const char* expected;
    };
    const Case cases[] = {
        {"E", [] {}, nullptr}, // below, with its own drive argument
        {"-:-", [] { commandState().failures["getControllerGenName"] = 5; }, "-:-"},
        {"-:-S", [] { commandState().generation = "GX3"; }, "-:-3"},
        {"255:S", [] { commandState().failures["getEnclosureList"] = 3; }, "255:3"},
        {"-:-:S no entry", [] { addPlainEnclosure(21, kSes, 1, 0); }, "-:-:3"},
        {"-:-:S no connectors",
         [] {
             // The enclosure is found, but without connector names neither its connector nor its
             // position 1 is shown: "-:-:3".
             addPlainEnclosure(20, kSes, 1, 0);
             commandState().failures["getSASConnectors"] = 4;
         },
         "-:-:3"},
        {"C:0:S",
         [] {
             // The backplane has no connector of its own, so the drive's are asked: the first is
             // kNone, the second is 1, giving "Port 4 - 7". The position prints as 0 although the
             // enclosure was added with 1.
             addPlainEnclosure(20, kBackplane, 1, kNone);
             setDriveConnectors(9, kNone, 1);
         },
         "Port 4 - 7:0:3"},
        {"-:0:S", [] { addPlainEnclosure(20, kBackplane, 1, kNone); }, "-:0:3"},
        {"UNKNOWN:0:S",
         [] {
             addPlainEnclosure(20, kBackplane, 1, kNone);
             setDriveConnectors(9, 5, kNone);
         },
         "UNKNOWN:0:3"},
        {"C:P:S", [] { addPlainEnclosure(20, kSes, 2, 1); }, "Port 4 - 7:2:3"},
        {"UNKNOWN:P:S", [] { addPlainEnclosure(20, kSes, 2, 7); }, "UNKNOWN:2:3"},
    };
    for (const Case& c : cases) {
        if (c.expected == nullptr) {
            continue;
        }
        SCOPED_TRACE(c.form);
        // The rows share one fixture object, so the state is reset by hand; otherwise a failure
        // arranged for one row would still apply to the next.
        SetUp();
        c.arrange();
        EXPECT_EQ(c.expected, text());
    }
    // E: the argument names an enclosure (device id = index) whose status reads.
    SetUp();
    EXPECT_EQ("20", text(2, DriveArgument{20, 20, 0}));
}

TEST_F(DriveLocationText, EnclosureLocaleAsksTheEnclosureStatusOfTheIndex)
{
    // Locale 4 returns the enclosure id alone, although the argument names drive 9 in slot 3. The
    // id asked for is the enclosure index 20, not the device id 9.
    EXPECT_EQ("20", text(4));
    EXPECT_EQ(std::vector<std::uint16_t>{20}, commandState().enclosureStatusIds);

    // The extended status on a controller with the extended lists; a failed
    // read goes on to the connector text.
    SetUp();
    setExtendedEnclosureSupport(true);
    commandState().failures["getEnclosureStatusExt"] = 3;
    addExtendedEnclosure(20, kSes, 2, 0);
    EXPECT_EQ("Port 0 - 3:2:3", text(4));
    // The failing read still records its id, which shows that the status was tried before the
    // connector text was built.
    EXPECT_EQ(std::vector<std::uint16_t>{20}, commandState().enclosureStatusIds);
}

TEST_F(DriveLocationText, BackplaneWithoutConnectorOnEitherPathTakesConnectorZero)
{
    addPlainEnclosure(20, kBackplane, 1, kNone);
    // Both drive connectors are known to be absent, which yields connector 0. This differs from
    // the "-:0:S" row above, where no drive connectors were set at all and the connector stays
    // "-".
    setDriveConnectors(9, kNone, kNone);
    EXPECT_EQ("Port 0 - 3:0:3", text());
}

TEST_F(DriveLocationText, ExtendedListIsUsedWhenSupportedExceptForEnclosure252)
{
    setExtendedEnclosureSupport(true);
    addExtendedEnclosure(20, kSes, 4, 1);
    EXPECT_EQ("Port 4 - 7:4:3", text());
    EXPECT_EQ(1, commandState().extendedHandedOut);

    // Enclosure 252 is put in both lists with different values, so the text reveals the list that
    // was read: 6 and connector 0 come from the plain one, while the extended one would give "Port
    // 4 - 7:9:3".
    addPlainEnclosure(252, kSes, 6, 0);
    addExtendedEnclosure(252, kSes, 9, 1);
    EXPECT_EQ("Port 0 - 3:6:3", text(2, DriveArgument{9, 252, 3}));
    // Still 1 from the first lookup, as there is no reset in between: the second lookup did not
    // fetch the extended list.
    EXPECT_EQ(1, commandState().extendedHandedOut);
    EXPECT_EQ(commandState().extendedHandedOut, commandState().extendedFreed);
}

// The extended list is stepped by each entry's own length and bounded by the
// list's total size; an entry too short for its fields, or one that runs past
// the list, ends the walk. The list is released on every path.
TEST_F(DriveLocationText, ExtendedListWalkStepsByLengthAndStopsAtBrokenEntries)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* expected;
    };
    const Case cases[] = {
        {"entries of 40 bytes",
         [] { addExtendedEnclosure(7, kSes, 1, 0, 40), addExtendedEnclosure(20, kSes, 5, 1, 40); },
         "Port 4 - 7:5:3"},
        {"an entry too short for its connector index",
         [] { addExtendedEnclosure(7, kSes, 1, 0, 20), addExtendedEnclosure(20, kSes, 5, 1); }, "-:-:3"},
        {"a short target entry", [] { addExtendedEnclosure(20, kSes, 5, 1, 16); }, "-:-:3"},
        {"an entry past the total size",
         [] {
             addExtendedEnclosure(20, kSes, 5, 1);
             // A total of 39 leaves 31 bytes after the first 8, too few for the entry, so the walk
             // ends before reading it.
             drovex::MutableRecord(commandState().enclosureListExt.data(),
                                   commandState().enclosureListExt.size())
                 .set(drovex::encllistext::kTotalSize, 8 + 31);
         },
         "-:-:3"},
        {"a count beyond the entries",
         [] {
             addExtendedEnclosure(20, kSes, 5, 1);
             // The inflated count alone does not spoil the list: the target lies within the total
             // size and is still found.
             drovex::MutableRecord(commandState().enclosureListExt.data(),
                                   commandState().enclosureListExt.size())
                 .set(drovex::encllistext::kCount, 1000);
         },
         "Port 4 - 7:5:3"},
        {"a failed read that returned a list",
         [] {
             addExtendedEnclosure(20, kSes, 5, 1);
             commandState().failures["getEnclosureListExt"] = 3;
         },
         "255:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setExtendedEnclosureSupport(true);
        c.arrange();
        EXPECT_EQ(c.expected, text());
        // One list handed out and one freed per row, so a missing release and a double release
        // both show up, even where the walk breaks off or the read fails.
        EXPECT_EQ(1, commandState().extendedHandedOut);
        EXPECT_EQ(1, commandState().extendedFreed);
    }
}

TEST_F(DriveLocationText, WithoutCommandTableEveryReadFails)
{
    const std::uint8_t detail[256] = {};
    BKJsonEvent worker(0, detail, nullptr, "srv");
    // Device id and index are both 9 and the locale is 4, so either route to the enclosure status
    // would apply; with no table the text is the same "-:-" as when the controller name cannot be
    // read.
    EXPECT_EQ("-:-", worker.getPDString(0, DriveArgument{9, 9, 3}, nullptr, 4, "srv"));
}

TEST(SenseDescriptionNumbers, TellingRowsRangesAndUnknownValues)
{
    // The numbers do not follow the order of the values: 0x3B02 has 126 and 0x3B01 has 127. Some
    // rows cover a range: 0x4080 to 0x40FF share 147, whereas 0x407F just below has no row and
    // gives 0.
    const std::pair<std::uint16_t, int> rows[] = {
        {0x0000, 1},   {0x0001, 2},   {0x0006, 7},   {0x0011, 8},   {0x0100, 13},  {0x2100, 90},
        {0x3B02, 126}, {0x3B01, 127}, {0x3E00, 141}, {0x4000, 146}, {0x4080, 147}, {0x4085, 147},
        {0x40FF, 147}, {0x4A00, 155}, {0x4800, 156}, {0x4900, 157}, {0x6400, 191}, {0x0016, 192},
        {0x0017, 193}, {0x4D00, 260}, {0x4D12, 260}, {0x4DFF, 260}, {0x5D00, 262}, {0x5DFF, 263},
        {0x6E00, 294}, {0x7000, 295}, {0x70FF, 295}, {0x7100, 296}, {0x7305, 307}, {0x8000, 308},
        {0x800C, 320}, {0x0409, 321}, {0x6F00, 461}, {0x6F05, 466}, {0x7306, 467}, {0x0018, 0},
        {0x407F, 0},   {0x800D, 0},   {0xFFFF, 0},
    };
    for (const auto& [value, number] : rows) {
        EXPECT_EQ(number, BKJsonEvent::getAdditionalSenseCodeDescription(value)) << std::hex << value;
    }
    std::size_t values = 0;
    // The counter is wider than 16 bits because a 16-bit one would wrap to 0 after 0xFFFF and the
    // loop would not end.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        values += plugins::senseDescriptionNumber(static_cast<std::uint16_t>(v)) != 0 ? 1 : 0;
    }
    // Catches a range that grew or shrank. The total fits 464 single values plus ranges of 128,
    // 256 and 256 values, which together make 467 rows.
    EXPECT_EQ(1104u, values);
    EXPECT_EQ(467u, plugins::senseCodeRows().size());
}

TEST(EventDocumentObjects, PropertiesRecordAndDate)
{
    std::uint8_t props[32] = {};
    drovex::MutableRecord record(props, sizeof(props));
    // The byte after the name, at offset 20, is not zero either, so a reader that looked for a
    // terminator instead of stopping after 16 bytes would run into the policies.
    const std::string name = "vd-name-sixteen!"; // no zero byte inside its 16 bytes
    std::copy(name.begin(), name.end(), props + 4);
    for (std::size_t at = 20; at < 25; ++at) {
        // Offsets 20 to 24 receive 1 to 5. Distinct values make two swapped fields visible in the
        // expected text.
        record.setU8(at, static_cast<std::uint8_t>(at - 19));
    }
    record.setU8(25, 0x0A); // bits 1 and 3
    record.setU8(26, 7);
    record.setU8(27, 8);
    json::Object target;
    BKJsonEvent::to_json(drovex::ConstRecord(props, sizeof(props)), target);
    EXPECT_EQ(R"({"name":"vd-name-sixteen!","defaultCachePolicy":1,"accessPolicy":2,"diskCachePolicy":3,)"
              R"("currentCachePolicy":4,"noBGI":5,"autoSnapshot":0,"disableAutoDeleteOldestPIT":1,)"
              R"("exclusiveAccess":0,"emulationType":1,"defaultPSPolicy":7,"currentPSPolicy":8})",
              written(target));

    // std::tm counts years from 1900 and months from 0, so 117 and 2 have to come out as 2017 and
    // 3.
    std::tm time{};
    time.tm_year = 117;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 7;
    time.tm_sec = 45;
    json::Object date;
    BKJsonEvent::toDateJson(time, date);
    EXPECT_EQ(R"({"date":{"year":2017,"month":3,"day":5,"hour":9,"minute":7,"second":45}})", written(date));
}

} // namespace
