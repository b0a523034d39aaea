/*
 * Turns raw controller records into the JSON members that describe one enclosure. A byte offset
 * comes first, from findListRecord or lastListRecord for the standard list and from
 * extendedListElements for the extended one, and goes with the same list to the matching inventory
 * and type readers. Each list form is read through its own field table into one Inventory, so a
 * single writer gives both the same members in the same order. The inquiry strings, disk count and
 * health work on inputs of their own. No state is kept between calls.
 */
#include "plugins/model/EnclosureInventory.h"

#include "plugins/model/HealthSpecHelper.h"
#include "plugins/support/EnclosureListWalk.h"

#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>
#include <cctype>

namespace plugins {
namespace model {

namespace std_ = drovex::encllist;
namespace ext = drovex::encllistext;

namespace {

drovex::ConstRecord view(const Bytes& record)
{
    return drovex::ConstRecord(record.data(), record.size());
}

json::Number number(std::uint64_t value)
{
    // A double holds whole numbers exactly up to 2^53, so counts and ids of 8, 16 or 32 bits pass
    // through unchanged.
    return json::Number(static_cast<double>(value));
}

// Filled by position in listInventory and extendedInventory. All members share one type, so the
// compiler does not notice two swapped values: a change of order here must be made in both
// initializer lists as well.
struct Inventory {
    std::uint64_t deviceId, connectorIndex, position, faulty, driveCount, alarmCount, psuCount, simCount,
        fanCount, type, slotCount, tempCount, slotOffset, spinup;
};

// The order of these assignments is the member order of the document, so a new member belongs at
// its place in that order.
void writeInventory(const Inventory& v, json::Object& out)
{
    out["deviceId"] = number(v.deviceId);
    out["connectorIndex"] = number(v.connectorIndex);
    out["enclPosition"] = number(v.position);
    out["enclosureIsfaulty"] = number(v.faulty);
    out["physicalDiskCount"] = number(v.driveCount);
    out["alarmCount"] = number(v.alarmCount);
    out["powerSupplyCount"] = number(v.psuCount);
    out["SIMCount"] = number(v.simCount);
    out["fanCount"] = number(v.fanCount);
    // The one member written as text: type 2 gives "SES", and a code above 4 gives an empty string
    // while the member itself stays present.
    out["enclosureType"] = json::String(enclosureTypeText(static_cast<std::uint32_t>(v.type)));
    out["slotCount"] = number(v.slotCount);
    out["tempSensorCount"] = number(v.tempCount);
    out["slotOffset"] = number(v.slotOffset);
    out["maxPhysicalDeviceCountSpinup60"] = number(v.spinup);
}

// Field offsets count from the start of a record, so `base` moves them to the record's place in
// the list; the field's width sets how many bytes are read.
std::uint64_t at(const drovex::ConstRecord& r, std::size_t base, drovex::Field f)
{
    return r.get(base + f.offset, f.width);
}

// Bytes up to the first zero or the field's end, every white space removed.
std::string inquiryText(const drovex::ConstRecord& r, std::size_t offset, std::size_t width)
{
    std::string text = r.text(offset, width);
    // White space inside the text goes too, not just the padding: "AB C  " becomes "ABC". The cast
    // matters because std::isspace is undefined for a negative char, which a byte above 0x7F can
    // be.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
               text.end());
    return text;
}

} // namespace

std::string enclosureTypeText(std::uint32_t code)
{
    static const char* const texts[] = {"UNKNOWN", "SAFTE", "SES", "SGPIO", "SC"};
    // The bound follows the table's length, so a name added at the end is picked up without
    // another change; code 4 gives "SC", code 5 the empty text.
    return code < sizeof texts / sizeof texts[0] ? texts[code] : "";
}

std::vector<std::size_t> extendedListElements(const Bytes& list)
{
    return support::extendedEnclosureElements(view(list));
}

namespace {

// Visits the records among the first min(count, 32) that the list holds
// with this device id until `visit` returns false.
template <typename Visit> void eachListRecord(const Bytes& list, ids::Enclosure enclosureId, Visit visit)
{
    const drovex::ConstRecord r = view(list);
    for (std::size_t base : support::standardEnclosureRecords(r)) {
        // The && calls `visit` for matching records only, and a false from it ends the walk;
        // records of other enclosures are passed over without asking.
        if (at(r, base, std_::kDeviceId) == enclosureId.value() && !visit(base)) {
            return;
        }
    }
}

} // namespace

// Visits every match and overwrites `offset` each time, so the last one remains. With the ids 8,
// 9, 8 and a search for 8 the third record wins, where findListRecord gives the first. `offset`
// keeps its old value when the result is false.
bool lastListRecord(const Bytes& list, ids::Enclosure enclosureId, std::size_t& offset)
{
    bool found = false;
    eachListRecord(list, enclosureId, [&](std::size_t base) {
        offset = base;
        found = true;
        return true;
    });
    return found;
}

bool findListRecord(const Bytes& list, ids::Enclosure enclosureId, std::size_t& offset)
{
    bool found = false;
    eachListRecord(list, enclosureId, [&](std::size_t base) {
        offset = base;
        found = true;
        // False stops the walk at the first match. `offset` then holds the record's byte position
        // in the list, which is what listInventory and listType expect.
        return false;
    });
    return found;
}

void listInventory(const Bytes& list, std::size_t b, json::Object& out)
{
    const drovex::ConstRecord r = view(list);
    writeInventory({at(r, b, std_::kDeviceId), at(r, b, std_::kConnectorIndex), at(r, b, std_::kPosition),
                    at(r, b, std_::kFaulty), at(r, b, std_::kDriveCount), at(r, b, std_::kAlarmCount),
                    at(r, b, std_::kPowerSupplyCount), at(r, b, std_::kSimCount), at(r, b, std_::kFanCount),
                    at(r, b, std_::kType), at(r, b, std_::kSlotCount), at(r, b, std_::kTempSensorCount),
                    at(r, b, std_::kSlotOffset), at(r, b, std_::kMaxSpinup)},
                   out);
}

// `b` has to be an offset from extendedListElements for the same list. Extended entries carry
// their own length, so their positions cannot be worked out from an entry number.
void extendedInventory(const Bytes& list, std::size_t b, json::Object& out)
{
    const drovex::ConstRecord r = view(list);
    writeInventory({at(r, b, ext::kDeviceId), at(r, b, ext::kConnectorIndex), at(r, b, ext::kPosition),
                    at(r, b, ext::kFaulty), at(r, b, ext::kDriveCount), at(r, b, ext::kAlarmCount),
                    at(r, b, ext::kPowerSupplyCount), at(r, b, ext::kSimCount), at(r, b, ext::kFanCount),
                    at(r, b, ext::kType), at(r, b, ext::kSlotCount), at(r, b, ext::kTempSensorCount),
                    at(r, b, ext::kSlotOffset), at(r, b, ext::kMaxSpinup)},
                   out);
}

std::uint8_t listType(const Bytes& list, std::size_t offset)
{
    return static_cast<std::uint8_t>(at(view(list), offset, std_::kType));
}

std::uint8_t extendedType(const Bytes& list, std::size_t offset)
{
    return static_cast<std::uint8_t>(at(view(list), offset, ext::kType));
}

std::uint16_t extendedDeviceId(const Bytes& list, std::size_t offset)
{
    return static_cast<std::uint16_t>(at(view(list), offset, ext::kDeviceId));
}

// The type code picks the vendor field: for kEnclSc the vendor is the text in the first 20 bytes
// of the inquiry data, for other types the standard vendor field.
void inquiryStrings(const Bytes& pdInfo, std::uint32_t typeCode, json::Object& out)
{
    namespace pd = drovex::pdinfo;
    const drovex::ConstRecord r = view(pdInfo);
    out["vendorId"] = json::String(typeCode == drovex::kEnclSc
                                       ? inquiryText(r, pd::kInquiryData, 20)
                                       : inquiryText(r, pd::kInquiryVendor.offset, pd::kInquiryVendor.width));
    const std::string product = inquiryText(r, pd::kInquiryProduct.offset, pd::kInquiryProduct.width);
    // Compared after white space is removed, so a padded "SGPIO " matches as well; a longer name
    // that merely starts with SGPIO is kept as it is.
    out["enclosureModel"] = json::String(product == "SGPIO" ? "Backplane" : product);
    out["productRevLevel"] =
        json::String(inquiryText(r, pd::kInquiryRevision.offset, pd::kInquiryRevision.width));
    std::string serial = inquiryText(r, pd::kInquiryVendorInfo.offset, pd::kInquiryVendorInfo.width);
    // Runs after the white space is gone, so a blank in the result marks an unprintable byte: 'A',
    // 0x01, 'B' becomes "A B". Swapping the two steps would delete those places and shorten the
    // serial number.
    for (char& c : serial) {
        if (!std::isprint(static_cast<unsigned char>(c))) {
            c = ' ';
        }
    }
    out["serialNumber"] = json::String(serial);
}

std::uint32_t disksInEnclosure(const std::vector<PhysicalDeviceList::Entry>& entries,
                               ids::Enclosure enclosureId)
{
    return static_cast<std::uint32_t>(
        std::count_if(entries.begin(), entries.end(), [&](const PhysicalDeviceList::Entry& e) {
            // Both conditions must hold: an entry of another device type is left out even when it
            // carries this enclosure's id.
            return e.scsiDevType == 0 && e.enclDeviceId == enclosureId.value();
        }));
}

// Healthy states return at once with "state" alone, and a state without a case returns an empty
// object, so callers must allow for a missing "state". Only states 1, 16 and 17 go on to the
// issue, which is why `condition` and `group` are set whenever the code after the switch runs.
json::Object enclosureHealth(std::uint16_t fwState, const json::Object& spec, const std::string& uri)
{
    json::Object health;
    const char* condition = nullptr;
    const char* group = nullptr;
    switch (fwState) {
    case 0:
    case 2:
    case 20:
    case 24:
    case 32:
    case 64:
        health["state"] = json::String("OPTIMAL");
        return health;
    case 1:
        health["state"] = json::String("NEED-ATTENTION");
        condition = "5";
        group = "needAttention";
        break;
    case 16:
    case 17:
        health["state"] = json::String("CRITICAL");
        // States 16 and 17 share the "critical" group but name different conditions of the
        // health-spec file, "3" and "4".
        condition = fwState == 16 ? "3" : "4";
        group = "critical";
        break;
    default:
        return health;
    }
    json::Object issue;
    json::Array parameters;
    HealthSpecHelper().formHealthJsonObject(spec, issue, condition, parameters, uri, "ENCLOSURE",
                                            json::Object());
    json::Array issues;
    issues.Insert(issue);
    health["details"][group] = issues;
    return health;
}

} // namespace model
} // namespace plugins
