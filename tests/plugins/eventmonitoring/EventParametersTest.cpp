// The argument kinds: union bytes in, "parameters" and "affectedElements" out.
// Drive texts come from a controller of another family ("-:-" and the slot),
// so each drive argument shows where it was read.
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "EventCommandTable.h"
#include "EventLogText.h"
#include "EventUnion.h"

#include "support/ZoneGuard.h"
#include "utils/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eventdoctest;
using plugins::BKJsonEvent;

// One row of a test table. check() builds a new detail for each row, so a row names only the
// fields it sets and the other union bytes stay zero.
struct KindCase {
    const char* name;
    std::uint8_t kind;
    // May be null; the detail then holds just the kind and locale. It runs after check() has set
    // those two, so it can also set header fields, as the vendor rows do with the event code.
    std::function<void(Detail&)> fill;
    std::string parameters; // JSON text of the array
    // "TYPE" for the controller, else "TYPE <uri after the controller's>".
    std::vector<std::string> elements;
};

// Runs table rows through BKJsonEvent and compares both results as text. The AlertSpecification
// singleton and the command state are shared by the tests, so both are reset before each one;
// otherwise a failure or a parameter text set up by one test could change the expected texts of
// the next.
class EventParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCommandState();
        commandState().generation = "GX3";
        // The expected drive texts such as "-:-3" belong to this setting, so it has to be in place
        // before a worker is built. It comes after the reset so that the reset cannot undo it.
        plugins::AlertSpecification::get_instance().resetForTest();
    }
    void TearDown() override { resetCommandState(); }

    // The kinds that carry a time expect fixed clock values, for example 9:05 for 447498300, so
    // the zone is set here and not taken from the machine.
    testsupport::ZoneGuard m_zone{"UTC"};

    // Has to agree with the ids check() gives the worker, "srv" and 3; a change in one place needs
    // the same change in the other.
    static std::string controllerUri()
    {
        return launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/srv/controllers/3";
    }

    // Shortens each element to its type and whatever follows the controller's URI, so
    // ".../controllers/3/virtualDrives/5" becomes "VIRTUAL-DRIVE /virtualDrives/5". The
    // controller's own URI leaves nothing, which gives the type alone. The order is kept, so the
    // rows check that as well.
    static std::vector<std::string> elementTexts(const json::Array& elements)
    {
        std::vector<std::string> texts;
        for (const json::UnknownElement& entry : elements) {
            const json::Object& element = entry;
            std::string uri = static_cast<const json::String&>(element["uri"]).Value();
            const std::string type = static_cast<const json::String&>(element["type"]).Value();
            // A wrong prefix is recorded as a failure but does not stop the test, so the lines
            // below still run on such a URI.
            EXPECT_EQ(0u, uri.find(controllerUri())) << uri;
            // substr throws when its start lies past the end. The min turns a URI shorter than the
            // prefix into an empty text, so the test reports a mismatch and goes on.
            uri = uri.substr(std::min(uri.size(), controllerUri().size()));
            texts.push_back(uri.empty() ? type : type + " " + uri);
        }
        return texts;
    }

    // Both results are read from one worker, parameters first. The expectations are not fatal, so
    // a failing row does not hide the rows after it; the trace names the kind and the row.
    void check(const std::vector<KindCase>& cases)
    {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + ": " + c.name);
            Detail detail;
            detail.kind(c.kind).locale(2);
            if (c.fill) {
                c.fill(detail);
            }
            // The worker is given a pointer into detail.bytes, so the detail must live as long as
            // the worker. It is declared first and therefore destroyed last.
            BKJsonEvent worker(3, detail.bytes.data(), eventCommandTable(), "srv");
            EXPECT_EQ(c.parameters, written(worker.getParameters()));
            EXPECT_EQ(c.elements, elementTexts(worker.getAffectedElements()));
        }
    }
};

// Types are compared as exact text. Some kinds spell them differently, such as "VIRTUAL_DRIVE" or
// "PHYSICAL_DEVICE", so these constants fit only the rows whose kind uses this spelling.
const char* const VD5 = "VIRTUAL-DRIVE /virtualDrives/5";
const char* const PD9 = "PHYSICAL-DEVICE /physicalDevices/9";

// The usual drive argument: device 9 ends up in the URI and slot 3 in the text "-:-3", while
// enclosure 20 shows in neither. The offset is a parameter because kinds keep the drive at
// different places, here 0, 8, 16 or 20.
void pd9(Detail& d, std::size_t at = 0)
{
    d.drive(at, 9, 20, 3);
}

// The output order is often not the byte order. Kind 4 reads the LBA at 0 and the target at 8 but
// gives the target first, and kind 16 swaps the ids within each pair: 7468 (0x1d2c) and 0x16 come
// out as "0x0016","0x1d2c". LBAs are hexadecimal text without padding, PCI ids are padded to four
// digits, and a SAS address of zero is left out.
TEST_F(EventParameters, Kinds0To17)
{
    // In kind 1 the bytes at 4 and 5 are lengths, for a CDB at 8 with room for 16 bytes and sense
    // data at 24 with room for 64. The row with lengths 200 and 255 expects both cut to that room:
    // 32 digits for the CDB, and 24 + 4 + 100 = 128 digits for the sense data.
    check({
        {"no argument", 0, nullptr, "[]", {"CONTROLLER"}},
        {"CDB and sense with zero bytes, no SAS address",
         1,
         [](Detail& d) {
             pd9(d);
             // 10 bytes of CDB and 18 bytes of sense data, so the hexadecimal texts have 20 and 36
             // digits. The lengths decide where they end, not the first zero byte.
             d.u8(4, 10).u8(5, 18);
             const std::uint8_t cdb[] = {0x28, 0, 0, 0, 0x10, 0, 0, 0, 0x08, 0};
             for (std::size_t n = 0; n < sizeof(cdb); ++n) {
                 d.u8(8 + n, cdb[n]);
             }
             // These are the sense bytes 0, 2, 7 and 12, counted from offset 24, so they appear at
             // the digits 0, 4, 14 and 24 of the expected text.
             d.u8(24, 0x70).u8(26, 0x03).u8(31, 0x0A).u8(36, 0x11);
         },
         R"(["-:-3",38,"28000000100000000800","700003000000000A00000000110000000000"])",
         {PD9}},
        {"CDB of 6 bytes, SAS address",
         1,
         [](Detail& d) { pd9(d), d.u8(4, 6).u8(8, 0x12).u64(88, 0x5000C50012345678ULL); },
         R"(["-:-3",1,"120000000000","","0x5000c50012345678"])",
         {PD9}},
        {"lengths above the fields",
         1,
         [](Detail& d) { pd9(d), d.u8(4, 200).u8(5, 255).u8(36, 0x40).u8(37, 0x85); },
         (R"(["-:-3",147,")" + std::string(32, '0') + R"(",")" + std::string(24, '0') + "4085" +
          std::string(100, '0') + R"("])"),
         {PD9}},
        {"target id", 2, [](Detail& d) { d.u16(0, 5); }, R"(["5"])", {VD5}},
        {"remote target without a parameter table",
         2,
         [](Detail& d) { d.u16(0, 5).u8(3, 1); },
         R"(["5 - REMOTE_VD"])",
         {VD5}},
        {"count", 3, [](Detail& d) { d.u16(0, 5).u32(4, 77); }, "[5,77]", {VD5}},
        {"LBA", 4, [](Detail& d) { d.u64(0, 0x1234).u16(8, 5); }, R"([5,"0x1234"])", {VD5}},
        {"owners", 5, [](Detail& d) { d.u16(0, 5).u32(4, 1).u32(8, 2); }, "[5,1,2]", {VD5}},
        {"LD and PD LBAs",
         6,
         [](Detail& d) { d.u64(0, 0).u64(8, 0xFFFFFFFFFFFFFFFFULL).u16(16, 5), pd9(d, 20); },
         R"([5,"0x0","-:-3","0xffffffffffffffff"])",
         {VD5, PD9}},
        {"states", 8, [](Detail& d) { d.u16(0, 5).u32(4, 3).u32(8, 2); }, "[5,3,2]", {VD5}},
        {"strip", 9, [](Detail& d) { d.u64(0, 0xABC).u16(8, 5); }, R"([5,"0xabc"])", {VD5}},
        {"drive", 10, [](Detail& d) { pd9(d); }, R"(["-:-3"])", {PD9}},
        {"error without SAS address", 11, [](Detail& d) { pd9(d), d.u32(4, 17); }, R"(["-:-3",17])", {PD9}},
        {"error with SAS address",
         11,
         [](Detail& d) { pd9(d), d.u32(4, 17).u64(8, 0x10); },
         R"(["-:-3",17,"0x10"])",
         {PD9}},
        {"drive LBA", 12, [](Detail& d) { d.u64(0, 0xFF), pd9(d, 8); }, R"(["-:-3","0xff"])", {PD9}},
        {"drive LBA and virtual drive",
         13,
         [](Detail& d) { d.u64(0, 0x20), pd9(d, 8), d.u16(12, 5); },
         R"(["-:-3","0x20",5])",
         {VD5, PD9}},
        {"drive states", 15, [](Detail& d) { pd9(d), d.u32(4, 0).u32(8, 24); }, R"(["-:-3",0,24])", {PD9}},
        {"PCI ids",
         16,
         [](Detail& d) { d.u16(0, 7468).u16(2, 0x16).u16(4, 0x1028).u16(6, 0x1F4B); },
         R"(["0x0016","0x1d2c","0x1f4b","0x1028"])",
         {"CONTROLLER"}},
        {"rate", 17, [](Detail& d) { d.u32(0, 30); }, "[30]", {"CONTROLLER"}},
        {"device id 0xffff",
         10,
         [](Detail& d) { d.drive(0, 0xFFFF, 1, 2); },
         R"(["-:-2"])",
         {"PHYSICAL-DEVICE /physicalDevices/65535"}},
    });
}

// Counterpart of the "REMOTE_VD" row in Kinds0To17: there the key itself appears because no table
// is loaded, here the loaded text takes its place.
TEST_F(EventParameters, RemoteTargetTakesTheLoadedParameterText)
{
    testsupport::processHome().write("conf/languages/en-US/alertparam.ini", "REMOTE_VD = Remote drive\n");
    plugins::AlertSpecification::get_instance().loadAlertParamLoc();
    check({{"remote", 2, [](Detail& d) { d.u16(0, 5).u8(3, 1); }, R"(["5 - Remote drive"])", {VD5}}});
    // The loaded text lives in the singleton and not in the fixture, so it is dropped here before
    // another test can see it.
    plugins::AlertSpecification::get_instance().resetForTest();
}

TEST_F(EventParameters, ProgressKindsEstimateTheSecondsLeft)
{
    // pd9 puts 9 into the first two bytes, which kind 7 takes for a virtual drive and kind 14 for
    // a physical one, so one helper serves both. The returned function copies its numbers because
    // check() calls it after these parameters are gone.
    auto progress = [](std::uint16_t value, std::uint16_t elapsed) {
        return [=](Detail& d) { pd9(d), d.u16(4, value).u16(6, elapsed); };
    };
    // Without the point-in-time bit: (100 - percent) * (elapsed / percent).
    check({
        {"half way", 7, progress(32767, 100), "[9,50,100]", {"VIRTUAL-DRIVE /virtualDrives/9"}},
        {"nothing done", 7, progress(0, 100), "[9,0,10000]", {"VIRTUAL-DRIVE /virtualDrives/9"}},
        {"all done", 7, progress(65535, 100), "[9,100,0]", {"VIRTUAL-DRIVE /virtualDrives/9"}},
        {"drive half way", 14, progress(32767, 100), R"(["-:-3",50,100])", {PD9}},
    });
    setPointInTimeProgress(true);
    // With the bit set, kind 7 no longer divides by the percentage: (100 - 50) * 100 = 5000. At 0
    // percent both ways give 10000.
    check({
        {"half way, point in time",
         7,
         progress(32767, 100),
         "[9,50,5000]",
         {"VIRTUAL-DRIVE /virtualDrives/9"}},
        {"nothing done, point in time",
         7,
         progress(0, 100),
         "[9,0,10000]",
         {"VIRTUAL-DRIVE /virtualDrives/9"}},
    });
    // Cleared first, so that the rows below show the effect of the failing call alone.
    setPointInTimeProgress(false);
    commandState().failures["getControllerInfo"] = 3;
    // Without controller information the two kinds part: the virtual drive reports 0 seconds left,
    // the physical drive (100 - 50) * 100 = 5000.
    check({
        {"no controller information",
         7,
         progress(32767, 100),
         "[9,50,0]",
         {"VIRTUAL-DRIVE /virtualDrives/9"}},
        {"drive, no controller information", 14, progress(32767, 100), R"(["-:-3",50,5000])", {PD9}},
    });
}

// Kind 19 counts seconds from the start of 2000 and pads nothing. A top byte of 0xff is no special
// mark there: 0xFF000005 is 49516 days and 7685 seconds, hence 2135-7-28T2:8:5. In kind 29 the
// byte at 6 picks the id shown: 0 the device's own 9, the values 1, 5 and 13 the 252 stored at
// offset 2, and 2 an empty text. The affected element stays device 9 throughout.
TEST_F(EventParameters, Kinds18To35)
{
    const std::string props =
        R"({"name":"","defaultCachePolicy":0,"accessPolicy":0,"diskCachePolicy":0,)"
        R"("currentCachePolicy":0,"noBGI":0,"autoSnapshot":0,"disableAutoDeleteOldestPIT":0,)"
        R"("exclusiveAccess":0,"emulationType":0,"defaultPSPolicy":0,"currentPSPolicy":0})";
    // The text {"name":" has nine characters, so position 9 is the closing quote of the empty name
    // and the insertion fills the name in. A member placed before "name" would shift this
    // position.
    const std::string before = std::string(props).replace(9, 0, "old");
    const std::string after = std::string(props).replace(9, 0, "new");
    // Kind 21 holds its two property blocks 32 bytes apart, at 8 and 40. In kind 30 the first byte
    // counts bitmap bytes, and the bitmap starts at 4 with the lowest bit first: 0x05 and 0x80
    // give 0, 2 and 8 + 7 = 15. A count of 255 is more than the 92 bytes left in the 96-byte
    // union, whose last bit is 91 * 8 + 7 = 735.
    check({
        {"text over the whole union",
         18,
         [](Detail& d) { d.text(0, std::string(96, 'x')); },
         (R"([")" + std::string(96, 'x') + R"("])"),
         {"CONTROLLER"}},
        {"time",
         19,
         [](Detail& d) { d.u32(0, 447498300).u32(4, 12); },
         R"(["2014-3-7T9:5:0",12])",
         {"CONTROLLER"}},
        {"time with a top byte 0xff",
         19,
         [](Detail& d) { d.u32(0, 0xFF000005); },
         R"(["2135-7-28T2:8:5",0])",
         {"CONTROLLER"}},
        {"ECC",
         20,
         [](Detail& d) { d.u32(0, 1).u32(4, 2).text(8, "ecc"); },
         R"([1,2,"ecc"])",
         {"CONTROLLER"}},
        {"properties",
         21,
         [](Detail& d) { d.u16(0, 5).text(8, "old").text(40, "new"); },
         ("[5," + before + "," + after + "]"),
         {VD5}},
        {"spare", 22, [](Detail& d) { pd9(d); }, R"(["-:-3"])", {PD9}},
        {"index", 23, [](Detail& d) { pd9(d), d.u32(4, 2); }, R"(["-:-3",2])", {PD9}},
        {"diagnostic pass",
         24,
         [](Detail& d) { d.u32(0, 4).text(4, "memory"); },
         R"(["memory",4])",
         {"CONTROLLER"}},
        {"diagnostic failure",
         25,
         [](Detail& d) { d.u32(0, 4).u32(4, 0x100).u8(8, 0xAA).u8(9, 0x55).text(12, "cache"); },
         R"(["cache",4,256,170,85])",
         {"CONTROLLER"}},
        {"two LBAs of zero", 26, [](Detail& d) { pd9(d, 16); }, R"(["-:-3","0x0","0x0"])", {PD9}},
        {"port and PHY", 27, [](Detail& d) { d.u32(0, 1).u32(4, 6); }, "[1,6]", {"CONTROLLER"}},
        {"missing drive", 28, [](Detail& d) { pd9(d), d.u32(4, 1).u32(8, 2); }, R"(["-:-3",1,2])", {PD9}},
        {"address of a disk", 29, [](Detail& d) { d.u16(0, 9).u16(2, 252).u8(6, 0); }, R"([0,"9"])", {PD9}},
        {"address of a tape", 29, [](Detail& d) { d.u16(0, 9).u16(2, 252).u8(6, 1); }, R"([1,"252"])", {PD9}},
        {"address of a CD", 29, [](Detail& d) { d.u16(0, 9).u16(2, 252).u8(6, 5); }, R"([5,"252"])", {PD9}},
        {"address of an enclosure",
         29,
         [](Detail& d) { d.u16(0, 9).u16(2, 252).u8(6, 13); },
         R"([13,"252"])",
         {PD9}},
        {"address of another type",
         29,
         [](Detail& d) { d.u16(0, 9).u16(2, 252).u8(6, 2); },
         R"([2,""])",
         {PD9}},
        {"empty bitmap", 30, nullptr, R"([""])", {"CONTROLLER"}},
        {"first byte full",
         30,
         [](Detail& d) { d.u8(0, 1).u8(4, 0xFF); },
         R"(["0,1,2,3,4,5,6,7"])",
         {"CONTROLLER"}},
        {"second byte", 30, [](Detail& d) { d.u8(0, 2).u8(5, 0x01); }, R"(["8"])", {"CONTROLLER"}},
        {"ascending",
         30,
         [](Detail& d) { d.u8(0, 2).u8(4, 0x05).u8(5, 0x80); },
         R"(["0,2,15"])",
         {"CONTROLLER"}},
        {"count above the bitmap",
         30,
         [](Detail& d) { d.u8(0, 255).u8(95, 0x80); },
         R"(["735"])",
         {"CONTROLLER"}},
        {"connector", 31, [](Detail& d) { d.text(4, "Port 0 - 3"); }, R"(["Port 0 - 3"])", {"CONTROLLER"}},
        {"destination and source",
         32,
         [](Detail& d) { d.drive(0, 4, 20, 1).drive(4, 9, 20, 2); },
         R"(["-:-1","-:-2"])",
         {"PHYSICAL-DEVICE /physicalDevices/4", PD9}},
        {"FRU", 33, [](Detail& d) { pd9(d), d.text(4, "FRU-1"); }, R"(["-:-3","FRU-1"])", {PD9}},
        {"path without SAS address", 34, [](Detail& d) { pd9(d), d.u32(4, 1); }, R"(["-:-3",1])", {PD9}},
        {"path with SAS address",
         34,
         [](Detail& d) { pd9(d), d.u32(4, 1).u64(8, 0x5A); },
         R"(["-:-3",1,"0x5a"])",
         {PD9}},
        {"power states", 35, [](Detail& d) { pd9(d), d.u32(4, 0).u32(8, 0xFF); }, R"(["-:-3",0,255])", {PD9}},
    });
}

// Kind 41 does not round its percentage as kind 7 does: it shows six significant digits, so 32767
// gives 49.9992 and 1 gives 0.0015259, joined with the elapsed time in one text. Kind 40 gives the
// time at offset 8 before the one at 4, and kind 37 reads its number as signed, so 0xFFFFFFFF is
// -1.
TEST_F(EventParameters, Kinds36To53)
{
    // 447498300 is 5179 days and 32700 seconds after the start of 2000, so 9:05:00 on 7 March
    // 2014; 542020065 is 6273 days and 32865 seconds. The kinds that use these constants give a
    // time as an object of numbers, where kind 19 gives a text.
    const char* date2014 = R"({"date":{"year":2014,"month":3,"day":7,"hour":9,"minute":5,"second":0}})";
    const char* date2017 = R"({"date":{"year":2017,"month":3,"day":5,"hour":9,"minute":7,"second":45}})";
    const char* const VD5U = "VIRTUAL_DRIVE /virtualDrives/5";
    auto snapshot = [](std::uint16_t progress, std::uint16_t elapsed) {
        return [=](Detail& d) { d.u16(0, 5).u16(4, progress).u16(6, elapsed).u32(8, 447498300); };
    };
    // In kind 53 the lowest bit of the size at 34 picks the unit and the bits above it are the
    // amount: 3 is 1 TB, 2 is 1 GB, and 0xFFFF is 32767 TB.
    check({
        {"generic zero", 36, nullptr, R"(["0x0"])", {"CONTROLLER"}},
        {"generic", 36, [](Detail& d) { d.u64(0, 4660); }, R"(["0x1234"])", {"CONTROLLER"}},
        {"key type",
         37,
         [](Detail& d) { pd9(d), d.u32(4, 5).u8(8, 32); },
         R"([5,"-:-3",32])",
         {"CONTROLLER"}},
        {"negative key type",
         37,
         [](Detail& d) { pd9(d), d.u32(4, 0xFFFFFFFF); },
         R"([-1,"-:-3",0])",
         {"CONTROLLER"}},
        {"two virtual drives",
         38,
         [](Detail& d) { d.u16(0, 3).u16(4, 12); },
         "[3,12]",
         {"VIRTUAL-DRIVE /virtualDrives/3", "VIRTUAL-DRIVE /virtualDrives/12"}},
        {"point in time",
         39,
         [](Detail& d) { d.u16(0, 5).u32(4, 447498300); },
         (std::string("[5,") + date2014 + "]"),
         {VD5U}},
        {"view",
         40,
         [](Detail& d) { d.u16(0, 5).u32(4, 447498300).u32(8, 542020065); },
         (std::string("[5,") + date2017 + "," + date2014 + "]"),
         {VD5U}},
        {"snapshot all done",
         41,
         snapshot(65535, 30),
         (std::string("[5,") + date2014 + R"(,"100, 30"])"),
         {VD5U}},
        {"snapshot half",
         41,
         snapshot(32767, 7),
         (std::string("[5,") + date2014 + R"(,"49.9992, 7"])"),
         {VD5U}},
        {"snapshot just over half",
         41,
         snapshot(32768, 7),
         (std::string("[5,") + date2014 + R"(,"50.0008, 7"])"),
         {VD5U}},
        {"snapshot least",
         41,
         snapshot(1, 0),
         (std::string("[5,") + date2014 + R"(,"0.0015259, 0"])"),
         {VD5U}},
        {"snapshot none", 41, snapshot(0, 0), (std::string("[5,") + date2014 + R"(,"0, 0"])"), {VD5U}},
        {"temperature",
         44,
         [](Detail& d) { pd9(d), d.u32(4, 41); },
         R"(["-:-3",41])",
         {"PHYSICAL_DEVICE /physicalDevices/9"}},
        {"life",
         45,
         [](Detail& d) { pd9(d), d.u8(4, 90).u8(5, 20).u8(6, 10); },
         R"(["-:-3",90,20,10])",
         {"PHYSICAL_DEVICE /physicalDevices/9"}},
        {"mode", 46, [](Detail& d) { d.u32(0, 2); }, "[2]", {"CONTROLLER"}},
        {"incompatible virtual drive",
         47,
         [](Detail& d) { d.u16(0, 5).u32(4, 2).text(8, "area"); },
         R"([2,5,"area"])",
         {VD5U}},
        {"incompatible drive",
         48,
         [](Detail& d) { pd9(d), d.u32(4, 2).text(8, "area"); },
         R"([2,9,"area"])",
         {"PHYSICAL-DEVICES /physicalDevices/9"}},
        {"no argument 49", 49, nullptr, "[]", {"CONTROLLER"}},
        {"no argument 50", 50, nullptr, "[]", {"CONTROLLER"}},
        {"no argument 51", 51, nullptr, "[]", {"CONTROLLER"}},
        {"energy pack",
         52,
         [](Detail& d) {
             d.u16(0, 1).u16(2, 2).u16(4, 3).u16(6, 4);
             for (std::size_t n = 0; n < 5; ++n) {
                 // Fills the five 32-bit fields at 8, 12, 16, 20 and 24 with 10 to 14. As the nine
                 // values all differ, two fields read in the wrong order would show.
                 d.u32(8 + 4 * n, static_cast<std::uint32_t>(10 + n));
             }
         },
         "[1,2,3,4,10,11,12,13,14]",
         {"ENERGYPACK /energypack"}},
        {"inquiry in TB",
         53,
         [](Detail& d) { pd9(d), d.text(4, "SIMV").text(8, "PRODUCT-SIXTEEN!").text(24, "REV1").u16(34, 3); },
         R"(["-:-3","SIMV","PRODUCT-SIXTEEN!","REV1","1 TB"])",
         {"PHYSICAL-DEVICE /physicalDevices/9"}},
        {"inquiry in GB",
         53,
         [](Detail& d) { pd9(d), d.u16(34, 2); },
         R"(["-:-3","","","","1 GB"])",
         {"PHYSICAL-DEVICE /physicalDevices/9"}},
        {"inquiry of size 0",
         53,
         [](Detail& d) { pd9(d); },
         R"(["-:-3","","","","0 GB"])",
         {"PHYSICAL-DEVICE /physicalDevices/9"}},
        {"inquiry of the largest size",
         53,
         [](Detail& d) { pd9(d), d.u16(34, 0xFFFF); },
         R"(["-:-3","","","","32767 TB"])",
         {"PHYSICAL-DEVICE /physicalDevices/9"}},
    });
}

// For these kinds the element list stays empty too, without even the controller, although the
// detail carries a drive argument.
TEST_F(EventParameters, KindsWithoutStepLogAndGiveNothing)
{
    for (std::uint8_t kind : {42, 54, 255}) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(kind));
        // Made anew for each kind: it remembers the length of the log at this point, so a line
        // logged for an earlier kind cannot satisfy the check.
        LogSince log;
        check({{"no step", kind, [](Detail& d) { pd9(d); }, "[]", {}}});
        EXPECT_TRUE(log.contains("Invalid event argument type"));
    }
}

// Under this event code the kinds 0 to 7 have layouts of their own and name no affected element.
// In kind 5 the first value spans the bytes 0 and 1, 2 * 256 + 1 = 513, and byte 1 then appears
// again by itself as 2.
TEST_F(EventParameters, VendorRangeCodesReadTheirOwnKinds)
{
    auto vendor = [](std::function<void(Detail&)> fill) {
        // The function is captured by copy because the parameter is gone by the time check() calls
        // the result.
        return [fill](Detail& d) {
            d.code(0xFF01);
            fill(d);
        };
    };
    check({
        {"no argument", 0, vendor([](Detail&) {}), "[]", {}},
        {"drive life",
         1,
         vendor([](Detail& d) { d.u16(0, 1).u16(2, 2).u16(4, 3).u16(6, 4).u16(8, 5); }),
         "[5,1,2,3,4]",
         {}},
        {"throttle", 2, vendor([](Detail& d) { d.u16(0, 1).u16(2, 2).u16(8, 5); }), "[5,1,2]", {}},
        {"sensor", 3, vendor([](Detail& d) { d.u8(0, 1).u16(2, 2).u16(4, 3); }), "[1,3,2]", {}},
        {"PCI slot power", 4, vendor([](Detail& d) { d.u16(0, 1).u16(2, 2); }), "[1,2]", {}},
        {"overlapping flags",
         5,
         vendor([](Detail& d) { d.u8(0, 1).u8(1, 2).u8(2, 3).u8(3, 4).u16(8, 5); }),
         "[513,2,3,4,5]",
         {}},
        {"trigger", 6, vendor([](Detail& d) { d.u32(0, 1).u32(4, 2); }), "[1,2]", {}},
        {"enclosure slot", 7, vendor([](Detail& d) { d.u8(6, 1).u8(7, 2).u16(8, 5); }), "[5,1,2]", {}},
        // Above 7 the kind step of the argument kind runs.
        {"kind step", 9, vendor([](Detail& d) { d.u64(0, 0xAB).u16(8, 5); }), R"([5,"0xab"])", {VD5}},
    });
}

// elementTexts() strips the prefix, so the other tests never compare a whole URI. This one pins
// the full text, including the order of the members, the case of the server id and a controller
// number of 0.
TEST_F(EventParameters, UrisAreThePrefixServerAndControllerConcatenated)
{
    Detail detail;
    detail.kind(0);
    // A null command table is enough here, since kind 0 has no argument to look up.
    BKJsonEvent worker(0, detail.bytes.data(), nullptr, "Server-Id");
    EXPECT_EQ(R"([{"uri":")" + launcher::Preferences::get_instance()->get_uri_prefix() +
                  R"(/servers/Server-Id/controllers/0","type":"CONTROLLER"}])",
              written(worker.getAffectedElements()));
}

} // namespace
