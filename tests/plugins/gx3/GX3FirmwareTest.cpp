// The GX3 firmware members: image components, driver version, the limit
// that depends on the generation, and the storage size.

#include "DocumentFixture.h"
#include "GX3Controller.h"

#include "plugins/family/common/GX3FirmwareSection.h"
#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/family/gx3/ControllerPluginGX.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using bktest::toText;
using gx3test::Bytes;
using gx3test::FakeBKAccess;
using gx3test::gx3Controller;
using gx3test::parse;
using gx3test::pdInfo;
using plugins::ControllerPluginGX;

// A record with the given {name, version, date, time} entries and count.
Bytes withComponents(const std::vector<std::vector<std::string>>& entries, std::uint32_t count)
{
    // Zero-filled, so entries and fields that are not set below read as empty text or zero.
    Bytes info(drovex::ctrlinfo::kSize, 0);
    drovex::MutableRecord r(info.data(), info.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each view spans a single component, so the name, version, date and time offsets are
        // relative to the entry, not to the record.
        drovex::MutableRecord e(info.data() + drovex::ctrlinfo::kImageComponents +
                                    i * drovex::ctrlinfo::kImageComponentSize,
                                drovex::ctrlinfo::kImageComponentSize);
        e.setText(drovex::ctrlinfo::kImageComponentName, entries[i][0]);
        e.setText(drovex::ctrlinfo::kImageComponentVersion, entries[i][1]);
        e.setText(drovex::ctrlinfo::kImageComponentBuildDate, entries[i][2]);
        e.setText(drovex::ctrlinfo::kImageComponentBuildTime, entries[i][3]);
    }
    // The count is stored as passed and need not match the entries written, which lets a test
    // claim fewer or more components than the table holds.
    r.set(drovex::Field{0xB4, 4}, count);
    r.setText(drovex::TextField{0x640, 16}, "PKG");
    return info;
}

std::string components(const Bytes& info)
{
    json::Object wrapper;
    {
        // The builders live in an inner scope so that they are finished before the wrapper is
        // turned into text.
        json::ObjectBuilder builder(wrapper);
        json::ArrayBuilder c = builder.AddArray("c");
        plugins::gx3::writeImageComponents(drovex::ConstRecord(info.data(), info.size()), c);
    }
    return toText(wrapper);
}

// Parses the literal and writes it back through the same writer, so blanks in the expected text do
// not affect the comparison.
std::string expected(const std::string& array)
{
    return toText(parse("{\"c\": " + array + "}"));
}

// The package entry is written even with a count of 0. Its date is date + "T" + time + "Z" of the
// entry at index 1, whatever the count says: empty fields leave "TZ", and "d1", "t1" give "d1Tt1Z"
// although BIOS itself is not listed.
TEST(GX3Firmware, NoComponentsGivesOnlyThePackageDatedFromTheSecondEntry)
{
    EXPECT_EQ(components(withComponents({}, 0)),
              expected(R"([{"id": "PACKAGE", "build": "PKG", "date": "TZ"}])"));
    EXPECT_EQ(components(withComponents({{"APP", "1", "d0", "t0"}, {"BIOS", "2", "d1", "t1"}}, 0)),
              expected(R"([{"id": "PACKAGE", "build": "PKG", "date": "d1Tt1Z"}])"));
}

// A leading blank or a different case stops a match, so " APP" and "app" vanish, while the
// trailing tab of "BTBL\t" is dropped. NVDT and NVDATA share one id but stay separate members:
// five entries in, three components and the package out.
TEST(GX3Firmware, NamesAreExactAfterTrailingBlanksAndBothNvdataNamesCount)
{
    const Bytes info = withComponents({{" APP", "1", "d", "t"},
                                       {"NVDT", "2", "d", "t"},
                                       {"NVDATA", "3", "d", "t"},
                                       {"app", "4", "d", "t"},
                                       {"BTBL\t", "5", "d", "t"}},
                                      5);
    EXPECT_EQ(components(info), expected(R"([{"id": "NVDATA", "build": "2", "date": "dTtZ"},)"
                                         R"( {"id": "NVDATA", "build": "3", "date": "dTtZ"},)"
                                         R"( {"id": "BTBL", "build": "5", "date": "dTtZ"},)"
                                         R"( {"id": "PACKAGE", "build": "PKG", "date": "dTtZ"}])"));
}

TEST(GX3Firmware, CountAboveTheTableStopsAtTheEighthEntry)
{
    std::vector<std::vector<std::string>> entries(8, {"BOOT", "b", "d", "t"});
    Bytes info = withComponents(entries, 0xFFFFFFFF);
    // A ninth entry would start where the table ends; it must not be read.
    const std::size_t ninth = drovex::ctrlinfo::kImageComponents + 8 * drovex::ctrlinfo::kImageComponentSize;
    // A reader that trusted the count would reach this name and list a component that is not BOOT;
    // the search for "FW" below looks for it.
    std::memcpy(info.data() + ninth, "APP", 3);
    const std::string text = components(info);
    EXPECT_EQ(text.find("\"FW\""), std::string::npos);
    std::size_t boots = 0;
    // The quotes are part of the search text, so whole values are counted, and at + 1 moves the
    // search past the match just found.
    for (std::size_t at = text.find("\"BOOT\""); at != std::string::npos;
         at = text.find("\"BOOT\"", at + 1)) {
        ++boots;
    }
    EXPECT_EQ(boots, 8u);
}

TEST(GX3Firmware, PackageVersionStopsAtTheDrivesPerRaidLevelTable)
{
    Bytes info(drovex::ctrlinfo::kSize, 0);
    // Fills 0x760 - 0x640 = 288 bytes with no terminating zero, so the end of the field alone can
    // stop the text. An 'X' in the result would mean that one byte too many was read.
    std::fill(info.begin() + 0x640, info.begin() + 0x760, 'P');
    info[0x760] = 'X';
    const std::string text = plugins::gx3::packageVersion(drovex::ConstRecord(info.data(), info.size()));
    EXPECT_EQ(text, std::string(0x760 - 0x640, 'P'));
}

// Builds the document of controller 7 on server "abc". A code other than 200 marks the test as
// failed but does not stop it, so the caller still receives whatever was written.
json::Object document(FakeBKAccess& access)
{
    ControllerPluginGX::DocumentRequest r;
    r.serverId = "abc";
    r.controllerIdText = "7";
    r.controllerId = plugins::ids::Controller(7);
    r.uriPrefix = "/veltrax/storage/bk/api/1.0";
    r.requestUri = r.uriPrefix + "/servers/abc/gx3/controllers/7";
    json::Object response;
    EXPECT_EQ(ControllerPluginGX::buildControllerDocument(access, r, response), 200);
    return response;
}

TEST(GX3Firmware, FailedDriverReadAndOtherGenerationKeepTheDocument)
{
    FakeBKAccess access = gx3Controller();
    access.answers["getDriverVersion"].status = 5;
    // Byte 0x53F has to be 2 for the GX3 generation. With 64 the per-group limit falls to 0, while
    // the virtual drive limit still reports 64.
    access.answers["getControllerInfo"].record[0x53F] = 64;
    json::Object response = document(access);
    const json::Object& p = response["value"]["properties"];
    EXPECT_EQ(static_cast<const json::String&>(p["driverVersion"]).Value(), "");
    EXPECT_EQ(static_cast<const json::Number&>(p["maxLimit"]["virtualDrivePerDriveGroup"]).Value(), 0);
    EXPECT_EQ(static_cast<const json::Number&>(p["maxLimit"]["virtualDrive"]).Value(), 64);
    // The failed driver read shows up as an empty version text, not as an error status in the
    // response.
    EXPECT_EQ(response.Find("status"), response.end());
}

TEST(GX3Firmware, StorageSizeIsTheStorageOfTheDriveList)
{
    FakeBKAccess access = gx3Controller();
    access.children["/servers/abc/controllers/7/physicalDevices"] =
        parse(R"({"count": 1, "values": [{"properties": {"deviceId": 4}}]})");
    json::Object response = document(access);
    json::Object counts;
    // Reads the counts through the same fake access as the document, so both see the one-drive
    // list set above. The test checks that the two agree and spells out no figures of its own.
    EXPECT_EQ(plugins::gx3::getStorageCounts(access, counts, "/self", 7, "abc"), 0);
    EXPECT_EQ(toText(response["value"]["properties"]["storageSize"]), toText(counts["storage"]));
}

} // namespace
