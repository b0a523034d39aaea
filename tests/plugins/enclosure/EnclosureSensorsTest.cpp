// Decoding of the enclosure status records into sensors, fans and power
// supplies: texts, values, the type walk and the bounds of both records.
#include "plugins/enclosure/EnclosureSensors.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnclosureStatus.h"

#include "CompactJson.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using plugins::enclosure::Bytes;
namespace st = drovex::enclstatusext;
namespace fs = drovex::enclstatus;

// The expected strings hold no spaces and list the members in order, so comparing this text pins
// the order of the members as well as their values.
std::string text(const json::Object& element)
{
    return enclosuretest::compact(element);
}

// Fills one 8-byte element: three data bytes at offsets 1 to 3 and the 32-bit status at offset 4.
// Byte 0 is left as it was, and the record must reach at least to offset + 8.
void putElement(Bytes& record, std::size_t offset, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                std::uint32_t status)
{
    drovex::MutableRecord r(record.data(), record.size());
    r.setU8(offset + 1, b1);
    r.setU8(offset + 2, b2);
    r.setU8(offset + 3, b3);
    r.setU32(offset + 4, status);
}

TEST(EnclosureSensorTexts, ElementStatusAndSpeedCodes)
{
    // 0 to 7 are the codes with a text of their own; 8 is the first value past them and 0xFFFF the
    // largest the 16-bit type holds.
    const std::pair<std::uint16_t, const char*> statuses[] = {
        {0, "UNSUPPORTED"},    {1, "OK"},
        {2, "CRITICAL"},       {3, "WARNING"},
        {4, "UNRECOVERABLE"},  {5, "NOT-INSTALLED"},
        {6, "UNKNOWN"},        {7, "NOT-AVAILABLE"},
        {8, "INVALID-STATUS"}, {0xFFFF, "INVALID-STATUS"}};
    for (const auto& c : statuses) {
        EXPECT_EQ(plugins::enclosure::elementStatusText(c.first), c.second) << c.first;
    }
    // Code 0 and the codes past 7 share one text, so a caller can't tell the two apart by it.
    const std::pair<std::uint8_t, const char*> codes[] = {{0, "UNKNOWN"},
                                                          {1, "LOWEST-SPEED"},
                                                          {2, "SECOND-LOWEST-SPEED"},
                                                          {3, "THIRD-LOWEST-SPEED"},
                                                          {4, "INTERMEDIATE-SPEED"},
                                                          {5, "THIRD-HIGHEST-SPEED"},
                                                          {6, "SECOND-HIGHEST-SPEED"},
                                                          {7, "HIGHEST-SPEED"},
                                                          {8, "UNKNOWN"},
                                                          {255, "UNKNOWN"}};
    for (const auto& c : codes) {
        EXPECT_EQ(plugins::enclosure::fanSpeedCodeText(c.first), c.second) << int(c.first);
    }
}

TEST(EnclosureSensorValues, ElementTable)
{
    // b1 to b3 are the element's bytes 1 to 3, whose meaning depends on the kind; a kind other
    // than the three tested by name below is decoded as a power supply.
    struct Case {
        const char* kind;
        std::uint8_t b1, b2, b3;
        std::uint32_t status;
        const char* expected;
    };
    // Temperature is byte 2 less 20, so 45 gives 25 and 0 gives -20; a status of exactly 5 gives
    // 65535 instead. Voltage is a signed 16-bit count of 10 mV with the low byte first: 0xB0, 0x04
    // is 0x04B0 = 1200, or 12 V, and 0xFB50 is -1200, or -12 V. The fan row's 10230 is 1023 x 10,
    // from the two low bits of byte 1 above byte 2. The speed code is the low three bits of byte
    // 3, so 0xF8 gives code 0.
    const Case cases[] = {
        {"temperature", 0, 45, 0, 1, R"({"status":"OK","temperature":{"value":25,"unit":"C"}})"},
        {"temperature", 0, 0, 0, 2, R"({"status":"CRITICAL","temperature":{"value":-20,"unit":"C"}})"},
        {"temperature", 0, 255, 0, 3, R"({"status":"WARNING","temperature":{"value":235,"unit":"C"}})"},
        {"temperature", 0, 45, 0, 5,
         R"({"status":"NOT-INSTALLED","temperature":{"value":65535,"unit":"C"}})"},
        // only a whole status of 5 means "not installed"; the text takes the low 16 bits
        {"temperature", 0, 45, 0, 0x10005,
         R"({"status":"NOT-INSTALLED","temperature":{"value":25,"unit":"C"}})"},
        {"temperature", 0, 45, 0, 65537, R"({"status":"OK","temperature":{"value":25,"unit":"C"}})"},
        {"voltage", 0, 0xB0, 0x04, 1, R"({"status":"OK","voltage":{"value":12,"unit":"V"}})"},
        {"voltage", 0, 0x50, 0xFB, 9, R"({"status":"INVALID-STATUS","voltage":{"value":-12,"unit":"V"}})"},
        {"fan", 0x07, 0xFF, 0x05, 1,
         R"({"status":"OK","speedCode":"THIRD-HIGHEST-SPEED","speed":{"value":10230,"unit":"RPM"}})"},
        {"fan", 0x00, 0x00, 0xF8, 6,
         R"({"status":"UNKNOWN","speedCode":"UNKNOWN","speed":{"value":0,"unit":"RPM"}})"},
        {"power", 0, 0, 0, 4, R"({"status":"UNRECOVERABLE"})"},
    };
    for (const Case& c : cases) {
        // The element sits at offset 8 of a 16-byte record, so a decoder that ignored its offset
        // would read the untouched first half and miss the expected text.
        Bytes record(16);
        putElement(record, 8, c.b1, c.b2, c.b3, c.status);
        json::Object object;
        // A std::string makes the comparisons below compare characters; == on the const char*
        // would compare addresses.
        const std::string kind = c.kind;
        if (kind == "temperature") {
            object = plugins::enclosure::temperatureObject(record, 8);
        } else if (kind == "voltage") {
            object = plugins::enclosure::voltageObject(record, 8);
        } else if (kind == "fan") {
            object = plugins::enclosure::fanObject(record, 8);
        } else {
            object = plugins::enclosure::powerSupplyObject(record, 8);
        }
        EXPECT_EQ(text(object), c.expected) << kind;
    }
}

TEST(EnclosureSensorValues, VoltageInSinglePrecision)
{
    // The record is exactly one element long, so decoding at offset 0 has to manage with these 8
    // bytes.
    Bytes record(8);
    putElement(record, 0, 0, 0xD2, 0x04, 1); // 1234 x 10 mV
    const json::Object object = plugins::enclosure::voltageObject(record, 0);
    const json::Number& value = object["voltage"]["value"];
    // The comparison is exact. 12.34 rounded to float and then widened differs from the double
    // 12.34, so doing the division in double would fail here although both print alike.
    EXPECT_EQ(value.Value(), static_cast<double>(1234.0f * 10.0f / 1000.0f));
}

TEST(EnclosureStatusObject, WalksTypesInOrderAndFans)
{
    // The elements of the different types lie in one run, 8 bytes apart, and the count of type n
    // is at index n - 1. A type that isn't shown must still move the position on by its count, or
    // the later types would read their neighbours' elements.
    Bytes ext(st::kBufferSize);
    drovex::MutableRecord e(ext.data(), ext.size());
    e.setU8(st::kTypeCounts + 0, 1);                    // type 1: skipped
    e.setU8(st::kTypeCounts + 1, 2);                    // power supplies
    e.setU8(st::kTypeCounts + 2, 1);                    // type 3: skipped
    e.setU8(st::kTypeCounts + 3, 1);                    // temperature
    // Index 17 is type 18. The types between 4 and 18 count zero here, so the voltage element
    // follows the temperature element directly in slot 5.
    e.setU8(st::kTypeCounts + 17, 1);                   // voltage
    // The skipped elements carry status 2, so a walk that slips by one slot would show up as
    // "CRITICAL" in the result.
    putElement(ext, st::kElements + 8 * 0, 0, 0, 0, 2); // type 1
    putElement(ext, st::kElements + 8 * 1, 0, 0, 0, 1);
    putElement(ext, st::kElements + 8 * 2, 0, 0, 0, 3);
    putElement(ext, st::kElements + 8 * 3, 0, 0, 0, 2); // type 3
    // 60 less 20 gives the 40 C expected below.
    putElement(ext, st::kElements + 8 * 4, 0, 60, 0, 1);
    putElement(ext, st::kElements + 8 * 5, 0, 0xB0, 0x04, 1);

    Bytes plain(fs::kSize);
    drovex::MutableRecord p(plain.data(), plain.size());
    // The fans come after both groups in this record, so their first element is at index 1 + 2 =
    // 3, which is where the fan is put below.
    p.set(fs::kFirstGroupCount, 1);
    p.set(fs::kSecondGroupCount, 2);
    p.set(fs::kFanCount, 1);
    // 0x012C is 300, and times 10 gives 3000 RPM; byte 3 holds speed code 7.
    putElement(plain, fs::kElements + 8 * 3, 0x01, 0x2C, 0x07, 1);

    // The members come out in a fixed order that isn't the order of the type numbers: power
    // supplies are type 2 but stand last, after the fans of the other record.
    EXPECT_EQ(text(plugins::enclosure::enclosureStatusObject(&ext, &plain)),
              R"({"tempSensor":[{"status":"OK","temperature":{"value":40,"unit":"C"}}],)"
              R"("voltageSensors":[{"status":"OK","voltage":{"value":12,"unit":"V"}}],)"
              R"("fan":[{"status":"OK","speedCode":"HIGHEST-SPEED","speed":{"value":3000,"unit":"RPM"}}],)"
              R"("powerSupply":[{"status":"OK"},{"status":"WARNING"}]})");
}

TEST(EnclosureStatusObject, FailedReadsAndOversizedCounts)
{
    // A null pointer stands for a record that couldn't be read. The temperature and fan arrays are
    // still there but empty, "voltageSensors" is left out, and the power supplies get one entry of
    // unknown status.
    EXPECT_EQ(text(plugins::enclosure::enclosureStatusObject(nullptr, nullptr)),
              R"({"tempSensor":[],"fan":[],"powerSupply":[{"status":"UNKNOWN"}]})");

    // counts claiming more elements than the records hold stop at the end
    Bytes ext(st::kReadSize);
    drovex::MutableRecord e(ext.data(), ext.size());
    // With 255 in each count, type 1 alone claims more elements than the record can hold.
    for (unsigned t = 0; t < st::kTypeCountEntries; ++t) {
        e.setU8(st::kTypeCounts + t, 255);
    }
    Bytes plain(fs::kSize);
    drovex::MutableRecord p(plain.data(), plain.size());
    // The two group counts would wrap to 0xFFFFFFFE if added in 32 bits, and times 8 to
    // 0xFFFFFFF0, which is 16 bytes before the elements. The fan position has to come out past the
    // end of the record instead, giving no fans.
    p.set(fs::kFirstGroupCount, 0xFFFFFFFFu);
    p.set(fs::kSecondGroupCount, 0xFFFFFFFFu);
    p.set(fs::kFanCount, 0xFFFFFFFFu);
    const json::Object object = plugins::enclosure::enclosureStatusObject(&ext, &plain);
    const json::Array& psus = object["powerSupply"];
    const json::Array& temps = object["tempSensor"];
    const json::Array& fans = object["fan"];
    // (2048 - 132) / 8 = 239 elements fit: 239 - 255 of type 1 leaves none of type 2
    EXPECT_EQ(psus.Size(), 1u); // the "UNKNOWN" stand-in
    EXPECT_EQ(temps.Size(), 0u);
    EXPECT_EQ(fans.Size(), 0u);
    // Unlike the other lists, the voltage list is omitted when it has no entry, so a reader has to
    // look for the member first.
    EXPECT_TRUE(object.Find("voltageSensors") == object.end());

    // With both groups empty the fans start at the first element. Their count is still 0xFFFFFFFF,
    // so it is the size of the record that ends the list.
    p.set(fs::kFirstGroupCount, 0);
    p.set(fs::kSecondGroupCount, 0);
    const json::Object fansOnly = plugins::enclosure::enclosureStatusObject(nullptr, &plain);
    const json::Array& allFans = fansOnly["fan"];
    // The integer division drops a partial element at the end, which must not be decoded.
    EXPECT_EQ(allFans.Size(), (fs::kSize - fs::kElements) / 8);
}

} // namespace
