// Field overrides: bytes written over the records the editions answer, set
// through the control interface or the hardware file. Offsets are those of
// the documented layouts, written out here.
#include "SimFixture.h"

#include "simulator/core/HardwareLoader.h"

#include <functional>

namespace simtest {
namespace {

// Sets overrides by control lines or a hardware file and checks the bytes that the simulator then
// answers, through older commands and opcode commands alike. Most tests follow one path: read a
// record, set the override with control(), read the record again and compare the bytes at one
// offset. The helpers fetch the controller, drive and event records for this. The simulator is
// shared within a test, so overrides, drives and logged events stay from one step to the next
// unless the hardware is loaded again or the overrides are cleared. The event checks depend on
// this order: the newest number is read just before the override is set.
class OverrideTest : public SimFixture {
public:
    std::uint32_t newestEvent(std::uint32_t ctrlId = kBkId, EditionIndex edition = kMain)
    {
        return static_cast<std::uint32_t>(readLegacy(edition, ctrlId, 7, 0, 20).at(0, 4));
    }

    // The newest event of the BK controller's log: code at 8, argument id at 32.
    Answer newestDetail()
    {
        // The log must be asked for its newest number first, because the detail request names the
        // event by that number.
        std::uint32_t n = newestEvent();
        // The answer has 8 bytes in front of the 256-byte event, so a field at offset 8 of the
        // event is read at 8 + 8. The mailbox carries the low 16 bits of the number, which is
        // enough up to 65535. Its last four bytes have the form of the event filter in
        // RecordLayoutTest: locale 0xFFFF, a zero byte, class -1.
        return readDcmd(
            kMain, kBkId, 0x01040300, 8 + 256,
            {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0, 0xFF, 0xFF, 0, 0xFF});
    }

    Answer ctrlInfo() { return readDcmd(kMain, kBkId, 0x01010000, 2384); }
    Answer pdInfo(std::uint16_t dev)
    {
        // The drive number goes into the first two mailbox bytes, low byte first: 20 is sent as
        // 0x14, 0x00.
        return readDcmd(kMain, kBkId, 0x02020000, 512,
                        {static_cast<std::uint8_t>(dev), static_cast<std::uint8_t>(dev >> 8)});
    }
};

// Each row is checked twice, right after the override is set and again after changes that have
// nothing to do with its field. The second check fails if a state change rebuilds the record and
// loses the override.
TEST_F(OverrideTest, OverridesShowInTheAnsweredBytesAndSurviveAnUnrelatedStateChange)
{
    using Read = std::function<Answer(OverrideTest&)>;
    const struct {
        const char* line;
        Read read;
        std::size_t offset;
        // Values are read little-endian over this width, so the three bytes a1 b2 c3 of the
        // logical drive row are expected as 0xC3B2A1.
        std::size_t width;
        std::uint64_t mask; // the bits the override sets
        // Compared after masking, so a bit override expects the bit in its place: bit 3 set gives
        // 0x08, not 1.
        std::uint64_t expected;
        // Null where there is no second record to compare. It must be tested before the call,
        // since calling an empty std::function throws.
        Read untouched; // the same record where the override must not show, if any
    } cases[] = {
        // Clustering permitted in the controller information, both forms.
        {"override 0 record=ctrlInfo offset=0x5D8 width=1 value=2",
         [](OverrideTest& t) { return t.ctrlInfo(); }, 0x5D8, 1, 0xFF, 2, nullptr},
        {"override 0 record=ctrlInfo offset=0x5D8 width=1 value=2",
         [](OverrideTest& t) { return t.readLegacy(kMain, kBkId, 1, 0, 2384); }, 0x5D8, 1, 0xFF, 2, nullptr},
        // The ZQ edition answers the older form only.
        {"override 1 record=ctrlInfo offset=0x5D0 width=2 value=8192",
         [](OverrideTest& t) { return t.readLegacy(kZQ, kZqId, 1, 0, 2384); }, 0x5D0, 2, 0xFFFF, 8192,
         nullptr},
        // Bit 3 of the security word of one drive (locked), not of another.
        {"override 0 record=pdInfo device=9 offset=0x170 bit=3 value=1",
         [](OverrideTest& t) { return t.pdInfo(9); }, 0x170, 1, 0x08, 0x08,
         [](OverrideTest& t) { return t.pdInfo(8); }},
        {"override 0 record=pdInfo device=9 offset=0x170 bit=3 value=1",
         [](OverrideTest& t) { return t.readLegacy(kMain, kBkId, 2, 0, 512, 9); }, 0x170, 1, 0x08, 0x08,
         nullptr},
        // A controller property, also inside the controller information at 0x600.
        {"override 0 record=ctrlProp offset=0x08 width=1 value=77",
         [](OverrideTest& t) { return t.readDcmd(kMain, kBkId, 0x01020100, 64); }, 0x08, 1, 0xFF, 77,
         nullptr},
        {"override 0 record=ctrlProp offset=0x08 width=1 value=77",
         [](OverrideTest& t) { return t.ctrlInfo(); }, 0x608, 1, 0xFF, 77, nullptr},
        // Bytes of a logical drive's record.
        {"override 0 record=ldInfo device=1 offset=0x40 hex=a1b2c3",
         [](OverrideTest& t) { return t.readDcmd(kMain, kBkId, 0x03020000, 384, {1}); }, 0x40, 3, 0xFFFFFF,
         0xC3B2A1, [](OverrideTest& t) { return t.readDcmd(kMain, kBkId, 0x03020000, 384, {2}); }},
        // Any record read by opcode: the patrol-read properties.
        {"override 0 record=0x01070200 offset=4 width=4 value=0xDEADBEEF",
         [](OverrideTest& t) { return t.readDcmd(kMain, kBkId, 0x01070200, 208); }, 4, 4, 0xFFFFFFFF,
         0xDEADBEEF, nullptr},
        // An energy-pack record, by its older command.
        {"override 0 record=5/0 offset=2 width=2 value=1234",
         [](OverrideTest& t) { return t.readLegacy(kMain, kBkId, 5, 0, 64); }, 2, 2, 0xFFFF, 1234, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Loaded for each row, because the row before has inserted drives and switched the alarm
        // off.
        sim().loadHardwareText(testHardware());
        // Taken before the override is set, so that the neighbour is compared with its own earlier
        // value and not with an assumed zero.
        std::uint64_t before = c.untouched ? c.untouched(*this).at(c.offset, c.width) : 0;
        control(c.line);
        Answer a = c.read(*this);
        // Stops here on an error status, since the bytes of a refused read say nothing about the
        // override.
        ASSERT_EQ(a.status, 0);
        EXPECT_EQ(a.at(c.offset, c.width) & c.mask, c.expected);
        if (c.untouched) {
            EXPECT_EQ(c.untouched(*this).at(c.offset, c.width), before);
        }
        // Unrelated state changes: a drive comes, the alarm goes off.
        control("pd 0 40 insert");
        control("pd 1 40 insert");
        RawCommand alarmOff = RawCommand::legacy(1, 9, kBkId, nullptr, 0);
        // The command has to succeed, or the read after it would not show that the override
        // outlives a state change.
        ASSERT_EQ(run(kMain, alarmOff), 0);
        EXPECT_EQ(c.read(*this).at(c.offset, c.width) & c.mask, c.expected);
    }
}

// The counterpart of the test above: an override holds only until the model itself writes the
// overridden field. From then on the model's value is answered.
TEST_F(OverrideTest, AStateChangeThatWritesTheFieldWinsOverTheOverride)
{
    auto alarmByte = [&] { return readDcmd(kMain, kBkId, 0x01020100, 64).at(0x12, 1); };
    // Both commands are built once and run several times; param() sets the data pointer anew at
    // each use.
    RawCommand off = RawCommand::legacy(1, 9, kBkId, nullptr, 0);
    RawCommand on = RawCommand::legacy(1, 8, kBkId, nullptr, 0);
    // The alarm-enable property, by the record's name and by its opcode.
    for (const char* record : {"ctrlProp", "0x01020100"}) {
        SCOPED_TRACE(record);
        sim().loadHardwareText(testHardware());
        // The model's value must be 1 here, so that the 0 read after the next line can only come
        // from the override.
        ASSERT_EQ(alarmByte(), 1u);
        control(std::string("override 0 record=") + record + " offset=0x12 width=1 value=0");
        EXPECT_EQ(alarmByte(), 0u);
        // The field goes to 0 and back to 1 without a read in between: it was
        // written all the same.
        ASSERT_EQ(run(kMain, off), 0);
        ASSERT_EQ(run(kMain, on), 0);
        // Comparing the value before and after the two commands would find 1 both times and keep
        // the override; the write itself has to end it.
        EXPECT_EQ(alarmByte(), 1u); // the model's value from the change on
        // A released override stays in the listing and is marked there, so it can still be found
        // after it has lost its effect.
        EXPECT_NE(control("overrides 0").find("released="), std::string::npos);
    }
    // Inside the controller information too.
    control("overrides 0 clear");
    control("override 0 record=ctrlProp offset=0x12 width=1 value=0");
    // The properties start at 0x600 in the controller information, so property byte 0x12 is read
    // at 0x612.
    EXPECT_EQ(ctrlInfo().at(0x612, 1), 0u);
    ASSERT_EQ(run(kMain, off), 0);
    ASSERT_EQ(run(kMain, on), 0);
    EXPECT_EQ(ctrlInfo().at(0x612, 1), 1u);

    // A drive shown online whose state the controller then sets to failed
    // (0x11); another drive's state stays as it was.
    control("override 0 record=pdInfo device=20 offset=0xB8 width=2 value=24");
    EXPECT_EQ(pdInfo(20).at(0xB8, 2), 24u);
    control("pd 0 20 fail");
    control("pd 0 21 state 1");
    EXPECT_EQ(pdInfo(20).at(0xB8, 2), 0x11u);
    // Drive 21 was given state 1, which differs from both the override's 24 and the failed state
    // 0x11, so a mix-up of the two drives would show.
    EXPECT_EQ(pdInfo(21).at(0xB8, 2), 1u);
}

// The record's name decides the event: 303 for controller information, 113 for a drive, 54 for a
// logical drive, 545 for the energy pack. A record given by opcode raises none. The event= setting
// replaces this choice, either with a code or with none.
TEST_F(OverrideTest, SetAtRunTimeTheyRaiseTheEventOfTheChange)
{
    const struct {
        const char* line;
        bool raises;
        std::uint32_t code;
        // The event's argument: the device number for drives and logical drives, 0 in the other
        // rows.
        std::uint16_t id;
    } cases[] = {
        {"override 0 record=ctrlInfo offset=0x5D8 width=1 value=1", true, 303, 0},
        {"override 0 record=pdInfo device=9 offset=0x170 bit=4 value=1", true, 113, 9},
        {"override 0 record=ldInfo device=2 offset=0x40 width=1 value=1", true, 54, 2},
        {"override 0 record=bbuStatus offset=2 width=2 value=1", true, 545, 0},
        {"override 0 record=ctrlInfo offset=0x5D8 width=1 value=1 event=none", false, 0, 0},
        {"override 0 record=0x01070200 offset=0 width=1 value=1", false, 0, 0},
        {"override 0 record=0x01070200 offset=0 width=1 value=1 event=999", true, 999, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The rows share one simulator and its log keeps growing, so each row compares with the
        // number just before its own override.
        std::uint32_t before = newestEvent();
        control(c.line);
        if (!c.raises) {
            EXPECT_EQ(newestEvent(), before);
            continue;
        }
        // Exactly one event is expected; a second one would also move the number and hide the
        // first from newestDetail().
        EXPECT_EQ(newestEvent(), before + 1);
        Answer d = newestDetail();
        ASSERT_EQ(d.status, 0);
        EXPECT_EQ(d.at(8 + 8, 4), c.code);
        EXPECT_EQ(d.at(8 + 32, 2), c.id);
    }
}

TEST_F(OverrideTest, HardwareFileSetsOverridesPerControllerAndPerDevice)
{
    // An override for a drive can stand in the controller's list with a "device", as for drive 5,
    // or in the drive's own entry, as for drive 4, where the number comes from that entry. Offsets
    // and values may be numbers or hex strings: 184 is 0xB8.
    sim().loadHardwareText(R"({"tickMs": 0, "controllers": [{"family": "BK",
        "overrides": [{"record": "ctrlInfo", "offset": "0x5D8", "width": 1, "value": 3},
                      {"record": "pdInfo", "device": 5, "offset": 184, "width": 2, "value": "0x11"}],
        "drives": [{"deviceId": 4, "overrides": [{"record": "pdInfo", "offset": "0x170", "bit": 4, "value": 1}]},
                   {"deviceId": 5}]}]})");
    EXPECT_EQ(ctrlInfo().at(0x5D8, 1), 3u);
    EXPECT_EQ(pdInfo(4).at(0x170, 2) & 0x10, 0x10u);
    // Drive 5 must not show the bit that was set in the entry of drive 4.
    EXPECT_EQ(pdInfo(5).at(0x170, 2) & 0x10, 0u);
    EXPECT_EQ(pdInfo(5).at(0xB8, 2), 0x11u);
    EXPECT_EQ(pdInfo(4).at(0xB8, 2), 0u);
    std::string listed = control("overrides 0");
    // The listing shows bytes and mask in hex whatever form was used to set them: value 3 of width
    // 1 is bytes=03 mask=ff, and bit 4 is bytes=10 mask=10.
    auto at = listed.find(" ctrlInfo offset=0x5d8 bytes=03 mask=ff\n");
    ASSERT_NE(at, std::string::npos) << listed;
    EXPECT_NE(listed.find(" pdInfo device=4 offset=0x170 bytes=10 mask=10\n"), std::string::npos) << listed;
    // Goes back to the start of the matching line, whose first word is the index. On the first
    // line rfind gives npos, and npos + 1 wraps to 0, the start of the text.
    std::string index = listed.substr(listed.rfind('\n', at) + 1);
    control("overrides 0 remove " + index.substr(0, index.find(' ')));
    // Without the override the model's own value, 0, is answered again.
    EXPECT_EQ(ctrlInfo().at(0x5D8, 1), 0u);
    control("overrides 0 clear");
    EXPECT_EQ(control("overrides 0"), "");
    EXPECT_EQ(pdInfo(5).at(0xB8, 2), 0u);
}

// Each line is wrong in one way, so the reason text shows which check refused it. Width 1 holds at
// most 255, for example, so 256 does not fit.
TEST_F(OverrideTest, BadOverridesAreRefusedWithAReason)
{
    const struct {
        const char* line;
        const char* reason;
    } lines[] = {
        {"override 0 record=ctrlInfo offset=1 width=3 value=1", "width="},
        {"override 0 record=ctrlInfo offset=1 width=1 value=256", "does not fit"},
        {"override 0 record=ctrlInfo offset=1 bit=2 value=2", "bit="},
        {"override 0 record=ctrlInfo offset=1 width=1 hex=00 value=1", "exactly one"},
        {"override 0 record=ctrlInfo offset=1", "exactly one"},
        {"override 0 record=nothing offset=1 width=1 value=1", "unknown record"},
        {"override 0 record=0x0 offset=1 width=1 value=1", "bad opcode"},
        {"override 0 record=ctrlInfo width=1 value=1", "offset="},
        {"override 0 record=ctrlInfo offset=1 hex=abc", "odd number"},
        {"override 0 record=ctrlInfo offset=1 width=1 value=1 colour=red", "unknown override setting"},
        {"override 9 record=ctrlInfo offset=1 width=1 value=1", "no controller"},
        {"override 0 record=ctrlInfo offset=1 width=1 value=1 event=soon", "bad event"},
        {"overrides 0 remove 4", "no override"},
    };
    for (const auto& l : lines) {
        // Only a part of the message is compared, which leaves the rest of its wording free to
        // change.
        EXPECT_NE(refused(l.line).find(l.reason), std::string::npos) << l.line;
    }
    // The same kind of checks for the hardware file: a width of 5, an override with neither offset
    // nor value, and a clock text that cannot be read.
    const char* files[] = {
        R"({"controllers": [{"overrides": [{"record": "ctrlInfo", "offset": 1, "width": 5, "value": 1}]}]})",
        R"({"controllers": [{"drives": [{"deviceId": 1, "overrides": [{"record": "pdInfo"}]}]}]})",
        R"({"controllers": [{"clock": "noon"}]})",
    };
    for (const char* file : files) {
        EXPECT_THROW(drovexsim::loadHardware(file), drovexsim::HardwareError) << file;
    }
}

} // namespace
} // namespace simtest
