/*
 * Turns the raw bytes of two enclosure status records into the JSON objects for sensors, fans and
 * power supplies. enclosureStatusObject drives the work: it walks the elements of the extended
 * record by type and the fans of the plain record by index, and calls one object function per
 * element. Those functions start from the element's status text and add their own reading.
 * Elements are bounds-checked by the walking code, so a caller that uses an object function
 * directly has to make sure that the offset lies inside the record. Nothing is kept between calls.
 */
#include "plugins/enclosure/EnclosureSensors.h"

#include "controllerlib/records/EnclosureStatus.h"

namespace plugins {
namespace enclosure {

namespace st = drovex::enclstatusext;
namespace fs = drovex::enclstatus;
namespace el = drovex::enclelement;

namespace {

const char* const STATUS = "status";
const char* const VALUE = "value";
const char* const UNIT = "unit";

// The view points into the vector and owns nothing, so it must not outlive the record or a resize
// of it.
drovex::ConstRecord view(const Bytes& record)
{
    return drovex::ConstRecord(record.data(), record.size());
}

bool elementInside(const Bytes& record, std::size_t offset)
{
    return view(record).contains(offset, el::kSize);
}

// Field offsets are relative to an element, so the element's own start is added. The bounds check
// is left to the caller.
std::uint64_t elementField(const Bytes& record, std::size_t offset, drovex::Field f)
{
    return view(record).get(offset + f.offset, f.width);
}

std::uint64_t elementBits(const Bytes& record, std::size_t offset, drovex::BitField f)
{
    // `f` is a copy, so moving its offset leaves the shared field constant unchanged.
    f.offset += offset;
    return view(record).get(f);
}

json::Object statusOnly(const Bytes& record, std::size_t offset)
{
    json::Object object;
    object[STATUS] = json::String(
        elementStatusText(static_cast<std::uint16_t>(elementField(record, offset, el::kStatus))));
    return object;
}

json::Object measurement(double value, const char* unit)
{
    json::Object object;
    object[VALUE] = json::Number(value);
    object[UNIT] = json::String(unit);
    return object;
}

// Appends `make` of every element of type `type` of the extended record.
template <typename Make> void walkType(const Bytes& record, unsigned type, json::Array& out, Make make)
{
    // Elements are stored grouped by type, with one count byte per type and types numbered from 1.
    // The start of a group is therefore the sum of the counts before it: with counts 2, 4, 3, type
    // 3 has indexes 6 to 8 and begins 6 * 8 = 48 bytes after kElements. For type 1 the loop does
    // not run and the start is index 0.
    const drovex::ConstRecord r = view(record);
    std::size_t before = 0;
    for (unsigned t = 1; t < type; ++t) {
        before += r.u8(st::kTypeCounts + t - 1);
    }
    const unsigned count = r.u8(st::kTypeCounts + type - 1);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t offset = st::kElements + el::kSize * (before + i);
        // Returns instead of skipping: offsets only grow, so once one element reaches past the
        // record, the following ones do too. Elements already appended stay.
        if (!elementInside(record, offset)) {
            return;
        }
        out.Insert(make(record, offset));
    }
}

} // namespace

std::string elementStatusText(std::uint16_t status)
{
    static const char* const texts[] = {
        "UNSUPPORTED",   "OK",      "CRITICAL",     "WARNING", "UNRECOVERABLE",
        "NOT-INSTALLED", "UNKNOWN", "NOT-AVAILABLE"};
    // The bound follows the size of the table: its eight texts cover 0 to 7, and 8 is the first
    // value answered "INVALID-STATUS".
    return status < sizeof texts / sizeof texts[0] ? texts[status] : "INVALID-STATUS";
}

std::string fanSpeedCodeText(std::uint8_t code)
{
    static const char* const texts[] = {"UNKNOWN",
                                        "LOWEST-SPEED",
                                        "SECOND-LOWEST-SPEED",
                                        "THIRD-LOWEST-SPEED",
                                        "INTERMEDIATE-SPEED",
                                        "THIRD-HIGHEST-SPEED",
                                        "SECOND-HIGHEST-SPEED",
                                        "HIGHEST-SPEED"};
    // Code 0 has its own "UNKNOWN" entry, and codes above 7 fall back to the same text.
    return code < sizeof texts / sizeof texts[0] ? texts[code] : "UNKNOWN";
}

json::Object powerSupplyObject(const Bytes& record, std::size_t offset)
{
    return statusOnly(record, offset);
}

json::Object temperatureObject(const Bytes& record, std::size_t offset)
{
    json::Object object = statusOnly(record, offset);
    // An element that is not installed has no reading and shows the fixed value 65535. Otherwise
    // the bias is subtracted after a cast to int, because unsigned arithmetic would wrap for
    // readings below zero: a raw value 5 under the bias gives -5.
    const bool notInstalled = elementField(record, offset, el::kStatus) == el::kStatusNotInstalled;
    const double value =
        notInstalled ? 65535.0
                     : static_cast<double>(static_cast<int>(elementField(record, offset, el::kTemperature)) -
                                           el::kTemperatureBias);
    object["temperature"] = measurement(value, "C");
    return object;
}

json::Object voltageObject(const Bytes& record, std::size_t offset)
{
    json::Object object = statusOnly(record, offset);
    // The reading is signed and counts hundredths of a volt. Raw 1200 gives 1200 * 10 / 1000 = 12
    // V, and raw 0xFB50 is -1200, so -12 V; without the int16 cast it would come out as a large
    // positive voltage.
    const auto reading = static_cast<std::int16_t>(elementField(record, offset, el::kVoltage));
    const float volts = static_cast<float>(reading) * 10.0f / 1000.0f;
    object["voltage"] = measurement(static_cast<double>(volts), "V");
    return object;
}

json::Object fanObject(const Bytes& record, std::size_t offset)
{
    json::Object object = statusOnly(record, offset);
    object["speedCode"] = json::String(
        fanSpeedCodeText(static_cast<std::uint8_t>(elementBits(record, offset, el::kFanSpeedCode))));
    // The step count is split into high bits and a low byte: high 1 and low 44 make 1 * 256 + 44 =
    // 300 steps, which kFanSpeedUnit then scales to RPM.
    const std::uint64_t steps =
        elementBits(record, offset, el::kFanSpeedHigh) * 256 + elementField(record, offset, el::kFanSpeedLow);
    object["speed"] = measurement(static_cast<double>(steps * el::kFanSpeedUnit), "RPM");
    return object;
}

// The extended and the plain status pages: read side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object enclosureStatusObject(const Bytes* extendedStatus, const Bytes* status)
{
    json::Array powerSupplies;
    json::Array temperatures;
    json::Array voltages;
    json::Array fans;
    // Power supplies, temperatures and voltages come from the extended record alone and fans from
    // the plain one alone, so a null record empties only its own groups.
    if (extendedStatus) {
        walkType(*extendedStatus, st::kTypePowerSupply, powerSupplies, powerSupplyObject);
        walkType(*extendedStatus, st::kTypeTemperature, temperatures, temperatureObject);
        walkType(*extendedStatus, st::kTypeVoltage, voltages, voltageObject);
    }
    if (status) {
        const drovex::ConstRecord r = view(*status);
        // Fans follow two other element groups, whose counts have to be skipped. With counts 2 and
        // 3 the first fan is index 5, 40 bytes after kElements.
        const std::uint64_t skipped = r.get(fs::kFirstGroupCount) + r.get(fs::kSecondGroupCount);
        const std::uint64_t count = r.get(fs::kFanCount);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t index = skipped + i;
            // The counts come from the record itself, so the index is limited by the record size
            // before it is multiplied into an offset, which keeps that product from overflowing.
            // This bound is coarse; elementInside makes the exact check.
            if (index > (r.size() / el::kSize)) {
                break;
            }
            const std::size_t offset = fs::kElements + el::kSize * static_cast<std::size_t>(index);
            if (!elementInside(*status, offset)) {
                break;
            }
            fans.Insert(fanObject(*status, offset));
        }
    }
    // Covers both a null extended record and one without power supply elements, so "powerSupply"
    // always has at least one entry.
    if (powerSupplies.Empty()) {
        json::Object unknown;
        unknown[STATUS] = json::String("UNKNOWN");
        powerSupplies.Insert(unknown);
    }
    json::Object result;
    result["tempSensor"] = temperatures;
    // Only the voltage member is dropped when empty; "tempSensor" and "fan" stay in the result as
    // empty arrays.
    if (!voltages.Empty()) {
        result["voltageSensors"] = voltages;
    }
    result["fan"] = fans;
    result["powerSupply"] = powerSupplies;
    return result;
}

} // namespace enclosure
} // namespace plugins
