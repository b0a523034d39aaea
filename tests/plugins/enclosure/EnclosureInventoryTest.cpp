// Inventory, inquiry strings, disk count and health of one enclosure from
// hand-built records, with the bounds of both enclosure-list forms.
#include "plugins/model/EnclosureInventory.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Reader.h"

#include "CompactJson.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using plugins::model::Bytes;
namespace sl = drovex::encllist;
namespace xl = drovex::encllistext;

// Renders a JSON result as compact text, so that a test compares a whole document, member order
// included. The tests fill byte buffers at record offsets, let the model functions find a record
// or element in them, and compare what is read from that offset. The standard list has records of
// one fixed size, while each element of the extended list states its own, so their walks are
// tested apart. Inquiry strings, disk counts and health take their own inputs and need no list.
std::string text(const json::Object& object)
{
    return enclosuretest::compact(object);
}

// Byte offset of record i. It also serves as a length: record(2) is the size of a list that holds
// exactly records 0 and 1.
std::size_t record(std::size_t i)
{
    return sl::kEntries + i * sl::kEntrySize;
}

TEST(EnclosureTypeText, Codes)
{
    // Codes past the last known one give an empty text, not "UNKNOWN", which belongs to code 0.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "UNKNOWN"}, {1, "SAFTE"}, {2, "SES"}, {3, "SGPIO"}, {4, "SC"}, {5, ""}, {255, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(plugins::model::enclosureTypeText(c.first), c.second);
    }
}

TEST(EnclosureStandardList, WholeInventoryOfTheFirstMatchingRecord)
{
    Bytes list(sl::kSize);
    drovex::MutableRecord r(list.data(), list.size());
    r.set(sl::kCount, 3);
    r.setU16(record(0), 7);
    // The index is the byte offset within a record, so 12 at index 3 comes out as slotCount and 9
    // at index 15 as physicalDiskCount. The first three values are not used, since the loop starts
    // at 3.
    const std::uint8_t fields[] = {0, 0, 0, 12, 2, 3, 4, 1, 1, 0, 2, 6, 1, 0, 5, 9};
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t b = 3; b < 16; ++b) {
            r.setU8(record(1 + i) + b, static_cast<std::uint8_t>(fields[b] + i));
        }
        // Both records carry id 9, but the values of the later one are one higher. Taking the
        // second match would therefore change the inventory as well as the offset.
        r.setU16(record(1 + i), 9);
    }
    std::size_t offset = 0;
    ASSERT_TRUE(plugins::model::findListRecord(list, plugins::ids::Enclosure(9), offset));
    EXPECT_EQ(offset, record(1));
    json::Object out;
    plugins::model::listInventory(list, offset, out);
    EXPECT_EQ(text(out),
              R"({"deviceId":9,"connectorIndex":0,"enclPosition":1,"enclosureIsfaulty":0,)"
              R"("physicalDiskCount":9,"alarmCount":1,"powerSupplyCount":2,"SIMCount":1,"fanCount":3,)"
              R"("enclosureType":"SES","slotCount":12,"tempSensorCount":4,"slotOffset":5,)"
              R"("maxPhysicalDeviceCountSpinup60":6})");
    EXPECT_FALSE(plugins::model::findListRecord(list, plugins::ids::Enclosure(8), offset));
}

TEST(EnclosureStandardList, CountAboveThirtyTwoReadsOnlyTheRecordsHeld)
{
    Bytes list(sl::kSize);
    drovex::MutableRecord r(list.data(), list.size());
    // The count claims far more than the buffer holds. Device 40 sits in record 31, the last one,
    // so it must still be found, while the search for 41 has to end there.
    r.set(sl::kCount, 0xFFFFFFFFu);
    r.setU16(record(31), 40);
    std::size_t offset = 0;
    EXPECT_TRUE(plugins::model::findListRecord(list, plugins::ids::Enclosure(40), offset));
    EXPECT_FALSE(plugins::model::findListRecord(list, plugins::ids::Enclosure(41), offset));
    Bytes shortList(record(2)); // a short buffer ends the walk as well
    drovex::MutableRecord s(shortList.data(), shortList.size());
    s.set(sl::kCount, 5);
    s.setU16(record(1), 3);
    EXPECT_TRUE(plugins::model::findListRecord(shortList, plugins::ids::Enclosure(3), offset));
    EXPECT_FALSE(plugins::model::findListRecord(shortList, plugins::ids::Enclosure(0xFFFF), offset));
}

// Lays out an extended list in 512 zeroed bytes. Count and total size are written as given, even
// when they contradict the elements, because the walk is tested on such contradictions.
Bytes extendedList(const std::vector<std::uint32_t>& sizes, std::uint32_t count, std::uint32_t totalSize)
{
    Bytes list(512);
    drovex::MutableRecord r(list.data(), list.size());
    r.set(xl::kTotalSize, totalSize);
    r.set(xl::kCount, count);
    std::size_t offset = xl::kEntries;
    for (std::uint32_t size : sizes) {
        // Keeps the four-byte size field inside the buffer when earlier sizes have moved the
        // offset near its end.
        if (offset + 4 > list.size()) {
            break;
        }
        r.setU32(offset, size);
        // A zero size still moves on by its own four bytes, so the next size does not overwrite
        // it.
        offset += size ? size : 4;
    }
    return list;
}

TEST(EnclosureExtendedList, WalkBoundedByTotalSizeAndElementSize)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> sizes;
        std::uint32_t count;
        std::uint32_t total;
        std::vector<std::size_t> expected;
    };
    // Elements start at 8, so sizes of 32 put them at 8, 40 and 72. In the crossing case the
    // second would run from 40 to 80, past the total of 72, and is left out whole. The limit of 30
    // fits the layout: the last field read is 16 bits wide at offset 28.
    const Case cases[] = {
        {"three elements of 32", {32, 32, 32}, 3, 8 + 96, {8, 40, 72}},
        {"count below the elements", {32, 32, 32}, 2, 8 + 96, {8, 40}},
        {"total size ends the walk", {32, 32, 32}, 3, 8 + 64, {8, 40}},
        {"element crossing the total", {32, 40}, 2, 8 + 64, {8}},
        {"zero size stops", {32, 0, 32}, 3, 8 + 96, {8}},
        {"size below 30 stops", {29, 32}, 2, 8 + 64, {}},
        {"total beyond the buffer", {32, 32}, 9, 0xFFFFFFFFu, {8, 40}},
    };
    for (const Case& c : cases) {
        Bytes list = extendedList(c.sizes, c.count, c.total);
        if (std::string(c.name) == "total beyond the buffer") {
            // Cuts the buffer to 72 bytes so that its end, not the stated total, stops the walk.
            // In the full 512 bytes the zero size at 72 would stop it and hide a missing check.
            list.resize(8 + 64);
        }
        EXPECT_EQ(plugins::model::extendedListElements(list), c.expected) << c.name;
    }
}

TEST(EnclosureExtendedList, InventoryWithSixteenBitFields)
{
    Bytes list(8 + 32);
    drovex::MutableRecord r(list.data(), list.size());
    const std::size_t e = xl::kEntries;
    r.setU32(e, 32);
    r.setU16(e + 6, 21);
    // 300 here, and 260 and 280 below, do not fit in a byte; reading only the low byte of 300
    // would give 44.
    r.setU16(e + 8, 300);
    // Bytes 11 to 20 get the values 1 to 10, so each field shows which offset it was read from:
    // fanCount 2 is byte 12, enclPosition 9 is byte 19.
    for (std::size_t b = 11; b <= 20; ++b) {
        r.setU8(e + b, static_cast<std::uint8_t>(b - 10));
    }
    // Replaces the 7 from the loop, because 7 is no known type and its text would be empty.
    r.setU8(e + 17, 4);
    r.setU16(e + 26, 260);
    r.setU16(e + 28, 280);
    json::Object out;
    plugins::model::extendedInventory(list, e, out);
    EXPECT_EQ(text(out),
              R"({"deviceId":21,"connectorIndex":10,"enclPosition":9,"enclosureIsfaulty":6,)"
              R"("physicalDiskCount":280,"alarmCount":4,"powerSupplyCount":1,"SIMCount":5,"fanCount":2,)"
              R"("enclosureType":"SC","slotCount":300,"tempSensorCount":3,"slotOffset":260,)"
              R"("maxPhysicalDeviceCountSpinup60":8})");
    EXPECT_EQ(plugins::model::extendedDeviceId(list, e), 21);
    EXPECT_EQ(plugins::model::extendedType(list, e), 4);
}

// Places the inquiry bytes at their offset in an otherwise zeroed drive record. The copy has no
// bound of its own, so the text must fit in the rest of the record.
Bytes pdInfo(const std::string& inquiry)
{
    Bytes info(drovex::pdinfo::kSize);
    std::copy(inquiry.begin(), inquiry.end(), info.begin() + drovex::pdinfo::kInquiryData);
    return info;
}

TEST(EnclosureInquiry, Strings)
{
    //                      vendor 0-7 | 8-15      | 16-31            | 32-35 | 36-67
    const std::string ses = std::string("\x0d\0\0\0\0\0\0\0", 8) + "AC ME   " + "SGPIO           " + "0101" +
                            std::string("SN\x07"
                                        "12 3\0ZZ",
                                        9);
    json::Object out;
    // Spaces are removed and the model SGPIO is reported as "Backplane". In the serial number the
    // control character 7 becomes a space, the real space goes and the zero byte ends the text,
    // which leaves "SN 123". The literal is split after \x07 because the hex escape would
    // otherwise take in the digits that follow.
    plugins::model::inquiryStrings(pdInfo(ses), 2, out);
    EXPECT_EQ(
        text(out),
        R"({"vendorId":"ACME","enclosureModel":"Backplane","productRevLevel":"0101","serialNumber":"SN 123"})");

    // For type 4 the vendor starts at byte 0 and ends at the zero byte, so the three x that fill
    // up to byte 16 do not show. Nothing follows the revision, hence the empty serial number.
    const std::string sc = std::string("BOX VENDOR 1") + std::string("\0", 1) + std::string(3, 'x') +
                           "MODEL 7         " + "1.2 ";
    json::Object box;
    plugins::model::inquiryStrings(pdInfo(sc), 4, box);
    EXPECT_EQ(
        text(box),
        R"({"vendorId":"BOXVENDOR1","enclosureModel":"MODEL7","productRevLevel":"1.2","serialNumber":""})");
}

TEST(EnclosureDisks, CountsOnlyDisksOfThisEnclosure)
{
    // Devices 1 and 2 count for enclosure 9. Device 9 names the same enclosure but has type 0x0D,
    // so it is no disk; the others belong elsewhere.
    const std::vector<plugins::PhysicalDeviceList::Entry> entries = {
        {1, 9, 0}, {2, 9, 0}, {3, 8, 0}, {9, 9, 0x0D}, {4, 0xFFFF, 0}};
    EXPECT_EQ(plugins::model::disksInEnclosure(entries, plugins::ids::Enclosure(9)), 2u);
    EXPECT_EQ(plugins::model::disksInEnclosure(entries, plugins::ids::Enclosure(7)), 0u);
}

json::Object spec(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

TEST(EnclosureHealth, FromFirmwareState)
{
    // The keys are not the firmware states: state 16 takes entry 3, state 17 entry 4 and state 1
    // entry 5. Distinct texts in each show which one was used.
    const json::Object s = spec(R"({
      "3": {"description": "offline", "params": [], "recommendation": "r3"},
      "4": {"description": "failed", "params": [], "recommendation": "r4"},
      "5": {"description": "bad", "params": [], "recommendation": "r5"}})");
    const std::string issue = R"({"affectedElements":[{"uri":"/u","type":"ENCLOSURE"}],"description":"%s",)"
                              R"("recommendation":{"message":"%s","operations":[{}]}})";
    // Each replace takes the first placeholder left, so the description must go in before the
    // recommendation.
    auto fill = [&](const std::string& d, const std::string& r) {
        std::string t = issue;
        t.replace(t.find("%s"), 2, d);
        t.replace(t.find("%s"), 2, r);
        return t;
    };
    // States 3 and 0xFFFF give an empty object, with no state member at all, which differs from
    // reporting OPTIMAL.
    const std::pair<std::uint16_t, std::string> cases[] = {
        {0, R"({"state":"OPTIMAL"})"},
        {2, R"({"state":"OPTIMAL"})"},
        {20, R"({"state":"OPTIMAL"})"},
        {24, R"({"state":"OPTIMAL"})"},
        {32, R"({"state":"OPTIMAL"})"},
        {64, R"({"state":"OPTIMAL"})"},
        {3, "{}"},
        {0xFFFF, "{}"},
        {1, R"({"state":"NEED-ATTENTION","details":{"needAttention":[)" + fill("bad", "r5") + "]}}"},
        {16, R"({"state":"CRITICAL","details":{"critical":[)" + fill("offline", "r3") + "]}}"},
        {17, R"({"state":"CRITICAL","details":{"critical":[)" + fill("failed", "r4") + "]}}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(plugins::model::enclosureHealth(c.first, s, "/u")), c.second) << c.first;
    }
    // a health-spec file without the condition throws to the caller, which answers the failure
    EXPECT_THROW(plugins::model::enclosureHealth(17, spec(R"({"3": {}})"), "/u"), json::Exception);
    // An optimal state does not consult the health spec, so an empty one is enough.
    EXPECT_NO_THROW(plugins::model::enclosureHealth(24, json::Object(), "/u"));
}

} // namespace
