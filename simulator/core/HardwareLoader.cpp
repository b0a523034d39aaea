/*
 * Builds the simulator's Hardware from a JSON description, which comes from a configured file or
 * from the built-in default. The text is parsed once, then its controllers are loaded and after
 * them the faults, which refer to controllers by position. Within a controller the order matters
 * as well: drives look up enclosures, arrays look up drives and virtual drives look up arrays.
 * Small typed readers fetch the members, give a default for an absent one and throw HardwareError
 * for an unsuitable one. A controller joins the Hardware once it is completely loaded, so a
 * failure leaves no half-built one behind.
 */
#include "simulator/core/HardwareLoader.h"

#include "simulator/core/DefaultHardware.h"
#include "simulator/core/EventFactory.h"
#include "simulator/core/Options.h"
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/RegularFile.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace drovexsim {

namespace {

// The largest hardware description that is read: a few hundred drives take
// well under a megabyte.
constexpr std::uint64_t kMaxHardwareFileBytes = std::uint64_t{16} * 1024 * 1024;

// The pointer refers into obj and is valid as long as obj is. Null means that the member is
// absent, which the readers below take as the sign to use their fallback; a member of the wrong
// type is an error instead.
const json::UnknownElement* member(const json::Object& obj, const char* name)
{
    auto it = obj.Find(name);
    return it == obj.end() ? nullptr : &it->element;
}

// The value travels as a double, which is exact for integers up to 2^53. Wider values, such as a
// full 64-bit address, keep all their bits when written as text and read by hexInteger.
double number(const json::Object& obj, const char* name, double fallback)
{
    const json::UnknownElement* e = member(obj, name);
    if (!e) {
        return fallback;
    }
    if (e->Is<json::Number>()) {
        return e->CastTo<json::Number>().Value();
    }
    if (e->Is<json::UInt64>()) {
        return static_cast<double>(e->CastTo<json::UInt64>().Value());
    }
    if (e->Is<json::String>()) { // hexadecimal or decimal text
        const std::string& s = e->CastTo<json::String>().Value();
        char* end = nullptr;
        // Base 0 lets the text choose: "0x10" gives 16, "010" is octal and gives 8, "10" gives 10.
        // An empty text also stops at its terminator, which is why it is tested separately below.
        unsigned long long v = std::strtoull(s.c_str(), &end, 0);
        if (end && *end == '\0' && !s.empty()) {
            return static_cast<double>(v);
        }
    }
    throw HardwareError(std::string("\"") + name + "\" must be a number");
}

// A number of the description as an integer of type T, truncated toward
// zero; refused when it does not fit T (converting such a double is
// undefined, and no such value means anything here).
template <class T> T fitted(double value, const char* name)
{
    const double whole = std::trunc(value);
    // The upper bound is max + 1 with "<" because a double cannot hold 2^64 - 1: it rounds to
    // 2^64, which is the right exclusive limit. For an 8-bit T, 255.9 becomes 255 and passes,
    // while 256 is refused. The condition is written as a negation so that NaN, which fails both
    // comparisons, is refused too.
    if (!(whole >= static_cast<double>(std::numeric_limits<T>::min()) &&
          whole < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)) {
        throw HardwareError(std::string("\"") + name + "\" is out of range");
    }
    return static_cast<T>(whole);
}

std::uint64_t integer(const json::Object& obj, const char* name, std::uint64_t fallback)
{
    // The fallback is returned without a detour through double, so a 64-bit default keeps its
    // exact value.
    if (!member(obj, name)) {
        return fallback;
    }
    double v = number(obj, name, 0);
    // Tested before truncation, since -0.5 would otherwise become 0 and be accepted.
    if (v < 0) {
        throw HardwareError(std::string("\"") + name + "\" must not be negative");
    }
    return fitted<std::uint64_t>(v, name);
}

std::uint64_t hexInteger(const json::Object& obj, const char* name, std::uint64_t fallback)
{
    const json::UnknownElement* e = member(obj, name);
    if (e && e->Is<json::String>()) {
        const std::string& s = e->CastTo<json::String>().Value();
        char* end = nullptr;
        // Text is hexadecimal with or without 0x, so "1000" gives 4096. A JSON number 1000 goes to
        // integer() below and stays 1000.
        std::uint64_t v = std::strtoull(s.c_str(), &end, 16);
        if (s.empty() || !end || *end != '\0') {
            throw HardwareError(std::string("\"") + name + "\" must be hexadecimal text");
        }
        return v;
    }
    return integer(obj, name, fallback);
}

std::string text(const json::Object& obj, const char* name, const std::string& fallback)
{
    const json::UnknownElement* e = member(obj, name);
    if (!e) {
        return fallback;
    }
    if (!e->Is<json::String>()) {
        throw HardwareError(std::string("\"") + name + "\" must be text");
    }
    return e->CastTo<json::String>().Value();
}

// A number is no substitute for a boolean here: 0 and 1 are refused.
bool flag(const json::Object& obj, const char* name, bool fallback)
{
    const json::UnknownElement* e = member(obj, name);
    if (!e) {
        return fallback;
    }
    if (!e->Is<json::Boolean>()) {
        throw HardwareError(std::string("\"") + name + "\" must be true or false");
    }
    return e->CastTo<json::Boolean>().Value();
}

// Null for an absent member lets a caller tell "not given" from an empty list. loadSettings
// depends on this: an empty "profiles" clears the list, an absent one leaves it alone.
const json::Array* array(const json::Object& obj, const char* name)
{
    const json::UnknownElement* e = member(obj, name);
    if (!e) {
        return nullptr;
    }
    if (!e->Is<json::Array>()) {
        throw HardwareError(std::string("\"") + name + "\" must be an array");
    }
    return &e->CastTo<json::Array>();
}

// The text in what is used for the error message alone; it names the kind of entry that was
// expected to be an object.
const json::Object& objectOf(const json::UnknownElement& e, const char* what)
{
    if (!e.Is<json::Object>()) {
        throw HardwareError(std::string(what) + " entries must be objects");
    }
    return e.CastTo<json::Object>();
}

std::vector<std::uint16_t> idList(const json::Object& obj, const char* name)
{
    std::vector<std::uint16_t> ids;
    if (const json::Array* a = array(obj, name)) {
        for (const auto& e : *a) {
            // Stricter than integer(): an id written as text is refused here. The 16-bit fit then
            // limits ids to 0 through 65535.
            if (!e.Is<json::Number>()) {
                throw HardwareError(std::string("\"") + name + "\" must list numbers");
            }
            ids.push_back(fitted<std::uint16_t>(e.CastTo<json::Number>().Value(), name));
        }
    }
    return ids;
}

// The comparison is exact, so "bk" is an unknown family.
Family familyOf(const std::string& name)
{
    if (name == "BK") {
        return Family::BK;
    }
    if (name == "YGV") {
        return Family::YGV;
    }
    if (name == "ZQ") {
        return Family::ZQ;
    }
    if (name == "GX3") {
        return Family::GX3;
    }
    if (name == "GX2") {
        return Family::GX2;
    }
    throw HardwareError("unknown controller family \"" + name + "\"");
}

// A number is taken as the raw state code, so states without a name in the table can be described
// too. Text has to match a name exactly. Without the member the drive starts as unconfigured good,
// which loadArray turns into online for array members.
std::uint16_t driveState(const json::Object& obj)
{
    const json::UnknownElement* e = member(obj, "state");
    if (!e) {
        return drovex::kPdUnconfiguredGood;
    }
    if (e->Is<json::Number>()) {
        return fitted<std::uint16_t>(e->CastTo<json::Number>().Value(), "state");
    }
    static const std::map<std::string, std::uint16_t> names = {
        {"ugood", drovex::kPdUnconfiguredGood},
        {"ubad", drovex::kPdUnconfiguredBad},
        {"hotspare", drovex::kPdHotSpare},
        {"offline", drovex::kPdOffline},
        {"failed", drovex::kPdFailed},
        {"rebuild", drovex::kPdRebuild},
        {"online", drovex::kPdOnline},
        {"copyback", drovex::kPdCopyback},
        {"jbod", drovex::kPdSystem},
    };
    // A value that is neither a number nor text becomes an empty string, which is no key of the
    // table, so the lookup below refuses it.
    std::string s = e->Is<json::String>() ? e->CastTo<json::String>().Value() : std::string();
    auto it = names.find(s);
    if (it == names.end()) {
        throw HardwareError("unknown drive state \"" + s + "\"");
    }
    return it->second;
}

// Unlike driveState this takes names alone, because text() refuses a number.
std::uint8_t vdState(const json::Object& obj)
{
    std::string s = text(obj, "state", "optimal");
    if (s == "offline") {
        return 0;
    }
    if (s == "partiallyDegraded") {
        return 1;
    }
    if (s == "degraded") {
        return 2;
    }
    if (s == "optimal") {
        return 3;
    }
    throw HardwareError("unknown virtual drive state \"" + s + "\"");
}

// The division leaves no remainder: one decimal gigabyte is 1953125 blocks of 512 bytes.
constexpr std::uint64_t kBlocksPerGB = 1000ull * 1000 * 1000 / 512;

// The members of an object as the text options of an override or a fault.
Options optionsOfObject(const json::Object& obj, const char* what)
{
    Options options;
    for (const auto& m : obj) {
        const json::UnknownElement& e = m.element;
        if (e.Is<json::String>()) {
            options[m.name] = e.CastTo<json::String>().Value();
        } else if (e.Is<json::Number>() || e.Is<json::UInt64>()) {
            // Going through integer() means that 3.7 becomes "3" and a negative number is refused.
            // Options hold decimal text, which their parser turns back into numbers.
            options[m.name] = std::to_string(integer(obj, m.name.c_str(), 0));
        } else if (e.Is<json::Boolean>()) {
            options[m.name] = e.CastTo<json::Boolean>().Value() ? "1" : "0";
        } else {
            // Nested objects, arrays and null have no text form as an option.
            throw HardwareError(std::string(what) + " member \"" + m.name + "\" must be text or a number");
        }
    }
    return options;
}

// A raw record: hexadecimal text, or {"hex": text, "sizeAt": offset} whose
// record gets its own length as a 32-bit word at that offset (the size word
// of the lists read in two steps).
std::vector<std::uint8_t> rawRecord(const std::string& name, const json::UnknownElement& e)
{
    try {
        if (e.Is<json::String>()) {
            return hexBytes(e.CastTo<json::String>().Value(), ("blob \"" + name + "\"").c_str());
        }
        const json::Object& ro = objectOf(e, "raw record");
        std::vector<std::uint8_t> bytes = hexBytes(text(ro, "hex", ""), ("blob \"" + name + "\"").c_str());
        if (member(ro, "sizeAt") != nullptr) {
            std::size_t at = static_cast<std::size_t>(integer(ro, "sizeAt", 0));
            // The first test keeps the subtraction from wrapping when the offset lies beyond the
            // end. For a record of 10 bytes, sizeAt 6 leaves exactly 4 and passes, while 7 is
            // refused.
            if (at > bytes.size() || bytes.size() - at < 4) {
                throw HardwareError("blob \"" + name + "\" is too short for its size word");
            }
            // The stored length covers the whole record, including the size word itself, whose
            // four bytes must already be in the hex text as a placeholder.
            drovex::storeLE(bytes.data() + at, 4, bytes.size());
        }
        return bytes;
    } catch (const OptionError& err) {
        throw HardwareError(err.what());
    }
}

// Raw records by "0x%08X" or "t/c" (see Model.h); `device` ("@<id>" or "")
// makes them the records of one device.
void loadRawRecords(Controller& c, const json::Object& records, const std::string& device)
{
    for (const auto& m : records) {
        // Assignment replaces an earlier record with the same key. loadController reads "blobs"
        // after the devices, so a blob whose name already ends in "@12" wins over the same record
        // given by device 12.
        c.blobs[m.name + device] = rawRecord(m.name, m.element);
    }
}

// The device's own raw records ("records") and overrides ("overrides", whose
// device is this one).
void loadDeviceTuning(Controller& c, const json::Object& o, std::uint32_t device)
{
    // The number is a device id for drives and enclosures but a target id for virtual drives.
    // Drive 1 and virtual drive 1 therefore share the suffix "@1", and the record name has to tell
    // them apart.
    if (const json::UnknownElement* records = member(o, "records")) {
        loadRawRecords(c, objectOf(*records, "records"), "@" + std::to_string(device));
    }
    if (const json::Array* list = array(o, "overrides")) {
        for (const auto& e : *list) {
            Options options = optionsOfObject(objectOf(e, "override"), "override");
            // Set after the members are copied, so it replaces a "device" written in the override
            // itself.
            options["device"] = std::to_string(device);
            try {
                c.overrides.push_back(overrideOf(options));
            } catch (const OptionError& err) {
                throw HardwareError(std::string("override: ") + err.what());
            }
        }
    }
}

// Overrides and a pinned clock of a controller.
void loadTuning(Controller& c, const json::Object& o)
{
    try {
        if (const json::Array* list = array(o, "overrides")) {
            for (const auto& e : *list) {
                c.overrides.push_back(overrideOf(optionsOfObject(objectOf(e, "override"), "override")));
            }
        }
        // Giving the member is what pins the clock; without it both fields keep the values the
        // controller was created with.
        if (member(o, "clock") != nullptr) {
            c.clockPinned = true;
            c.pinnedTime = dateTimeText(text(o, "clock", ""));
        }
    } catch (const OptionError& err) {
        throw HardwareError(err.what());
    }
}

// Faults set from the start: each names its controller by position ("ctrl",
// absent: any controller).
void loadFaults(Hardware& hw, const json::Array& list)
{
    for (const auto& e : list) {
        Options options = optionsOfObject(objectOf(e, "fault"), "fault");
        // Taken as text whether the description wrote a number or a string, because
        // optionsOfObject has already turned numbers into text.
        std::string ctrl = options.count("ctrl") ? options["ctrl"] : std::string();
        // It has to be removed before the call below, as faultOf refuses settings it does not know
        // and "ctrl" is one of them.
        options.erase("ctrl");
        try {
            Fault f = faultOf(options);
            if (!ctrl.empty()) {
                std::size_t index = static_cast<std::size_t>(numberText(ctrl, "ctrl"));
                // Positions count from 0 in the order of the "controllers" array. With two
                // controllers, "1" is the second one and "2" is refused.
                if (index >= hw.controllers.size()) {
                    throw HardwareError("fault names no controller " + ctrl);
                }
                f.anyController = false;
                // The fault keeps the id rather than the position, and it is the id after
                // loadIdentity has put in the family's top byte, since Fault::matches compares it
                // with the id in the request.
                f.ctrlId = hw.controllers[index]->editionId;
            }
            hw.faults.add(f);
        } catch (const OptionError& err) {
            throw HardwareError(std::string("fault: ") + err.what());
        }
    }
}

void loadDrive(Controller& c, const json::Object& o)
{
    Drive d;
    d.deviceId = static_cast<std::uint16_t>(integer(o, "deviceId", 0));
    // Drives and enclosures share one range of ids, so both are searched. loadEnclosure compares
    // with other enclosures alone, which is enough because no drive has been loaded at that point.
    if (c.findDrive(d.deviceId) || c.findEnclosure(d.deviceId)) {
        throw HardwareError("device id " + std::to_string(d.deviceId) + " used twice");
    }
    d.sequence = static_cast<std::uint16_t>(integer(o, "sequence", 1));
    // Without "enclosure" the drive goes into the first one listed, or gets 0xFFFF when the
    // controller has none. This is why enclosures are loaded before drives.
    d.enclDeviceId = static_cast<std::uint16_t>(
        integer(o, "enclosure", c.enclosures.empty() ? 0xFFFF : c.enclosures[0].deviceId));
    d.slot = static_cast<std::uint8_t>(integer(o, "slot", 0));
    d.fwState = driveState(o);
    d.blockSize = static_cast<std::uint16_t>(integer(o, "blockSize", 512));
    // The size is divided by the block size below, so zero has to be stopped here.
    if (d.blockSize == 0) {
        throw HardwareError("drive " + std::to_string(d.deviceId) + " has a block size of 0");
    }
    // Sizes are decimal gigabytes: the default 600 with 512-byte blocks gives 1171875000 blocks.
    // The product is range-checked as a double before it becomes an integer, and a remainder
    // smaller than one block is dropped.
    std::uint64_t bytes = fitted<std::uint64_t>(number(o, "sizeGB", 600) * 1e9, "sizeGB");
    d.coercedBlocks = bytes / d.blockSize;
    // The match is exact: any text other than "SSD" gives a hard disk, and any other than "SATA"
    // gives SAS. Both flags have to be set before the temperature, vendor and product defaults
    // below, which depend on them.
    d.ssd = text(o, "media", "HDD") == "SSD";
    d.sata = text(o, "interface", "SAS") == "SATA";
    d.foreign = flag(o, "foreign", false);
    d.securityCapable = flag(o, "fde", false);
    d.locked = flag(o, "locked", false);
    d.lockKey = text(o, "lockKey", "");
    d.osPartition = flag(o, "osPartition", false);
    d.connector = static_cast<std::uint8_t>(integer(o, "connector", 0));
    d.temperature = static_cast<std::uint8_t>(integer(o, "temperature", d.ssd ? 30 : 34));
    d.vendor = text(o, "vendor", d.sata ? "ATA" : "SIMVEND");
    d.product = text(o, "product", d.ssd ? "SIM-SSD" : "SIM-HDD");
    d.revision = text(o, "revision", "A100");
    // The default serial number follows the device id, so device 8 gets SIM1008 and two drives of
    // one controller do not share a default.
    d.serial = text(o, "serial", "SIM" + std::to_string(1000 + d.deviceId));
    d.dedicatedArrays = idList(o, "dedicatedTo");
    d.revertibleSpare = flag(o, "revertible", false);
    c.drives.push_back(d);
    loadDeviceTuning(c, o, d.deviceId);
}

// "2021-03-15" -> the packed date word of the manufacturing record.
std::uint16_t packedDate(const json::Object& obj, const char* name, std::uint16_t fallback)
{
    if (member(obj, name) == nullptr) {
        return fallback;
    }
    std::string s = text(obj, name, "");
    unsigned year = 0, month = 0, day = 0;
    // The year ends at 2127 because the packed word has seven bits for it, 0 through 127. sscanf
    // has to fill all three fields for the date to count.
    if (std::sscanf(s.c_str(), "%u-%u-%u", &year, &month, &day) != 3 || year < 2000 || year > 2127 ||
        month > 12 || day > 31) {
        throw HardwareError(std::string("\"") + name + "\" must be a date YYYY-MM-DD from 2000 to 2127");
    }
    // Year since 2000 in the top seven bits, month in the next four, day in the low five.
    // 2021-03-15 becomes 21 * 512 + 3 * 32 + 15 = 10863, which is 0x2A6F.
    return static_cast<std::uint16_t>(((year - 2000) << 9) | (month << 5) | day);
}

// Takes the names in the table and no numbers. The fallback is returned unchecked, so the caller
// decides what an absent member means.
std::uint8_t personalityCode(const json::Object& obj, const char* name, std::uint8_t fallback)
{
    if (member(obj, name) == nullptr) {
        return fallback;
    }
    std::string s = text(obj, name, "");
    static const std::pair<const char*, std::uint8_t> kCodes[] = {
        {"NONE", 0}, {"RAID", 1}, {"HBA", 2}, {"SDS", 4}, {"JBOD", 8}};
    for (const auto& c : kCodes) {
        if (s == c.first) {
            return c.second;
        }
    }
    throw HardwareError("unknown personality \"" + s + "\"");
}

// Each member falls back to the value already in the schedule, so a description may name just what
// it changes. An absent schedule leaves everything as it was.
void loadSchedule(const json::Object& o, const char* name, ScheduleSpec& schedule)
{
    const json::UnknownElement* e = member(o, name);
    if (e == nullptr) {
        return;
    }
    const json::Object& so = objectOf(*e, name);
    schedule.mode = static_cast<std::uint8_t>(integer(so, "mode", schedule.mode));
    schedule.maxConcurrent = static_cast<std::uint8_t>(integer(so, "maxConcurrent", schedule.maxConcurrent));
    schedule.includeSsd = flag(so, "includeSsd", schedule.includeSsd);
    schedule.startTime = static_cast<std::uint32_t>(integer(so, "startTime", schedule.startTime));
    schedule.interval = static_cast<std::uint32_t>(integer(so, "interval", schedule.interval));
}

// The controller's "settings" member: what its records show besides the
// hardware itself.
void loadSettings(Controller& c, const json::Object& o)
{
    ControllerSettings& s = c.settings;
    // Set before the early return, so that a controller without "settings" gets its key id too. It
    // uses the serial number, which loadIdentity must have filled by now. A "keyId" in the
    // settings replaces it further down.
    s.keyId = c.lockKeyAssigned ? "BK-" + c.serial : "";
    const json::UnknownElement* e = member(o, "settings");
    if (e == nullptr) {
        return;
    }
    const json::Object& so = objectOf(*e, "settings");
    s.mfgDate = packedDate(so, "mfgDate", s.mfgDate);
    s.reworkDate = packedDate(so, "reworkDate", s.reworkDate);
    s.personality = personalityCode(so, "personality", s.personality);
    // The fallback is 0, the code of "NONE", and not the current personality: without the member
    // no change is pending.
    s.pendingPersonality = personalityCode(so, "pendingPersonality", 0);
    s.behaviorMode = static_cast<std::uint16_t>(integer(so, "behaviorMode", s.behaviorMode));
    s.currentProfile = static_cast<std::uint16_t>(integer(so, "currentProfile", s.currentProfile));
    if (const json::Array* list = array(so, "profiles")) {
        // A given list replaces the existing profiles instead of adding to them.
        s.profiles.clear();
        for (const auto& pe : *list) {
            const json::Object& po = objectOf(pe, "profile");
            ProfileSpec p;
            // Ids default to the position counted from 1, as the list grows by one at the end of
            // each pass: the first profile gets 1, the second 2.
            p.id = static_cast<std::uint16_t>(integer(po, "id", s.profiles.size() + 1));
            // Falls back to the controller's personality, which therefore has to be read before
            // the profiles.
            p.personality = personalityCode(po, "personality", s.personality);
            p.maxPhysicalDevices =
                static_cast<std::uint16_t>(integer(po, "maxPhysicalDevices", p.maxPhysicalDevices));
            p.maxVirtualDrives =
                static_cast<std::uint16_t>(integer(po, "maxVirtualDrives", p.maxVirtualDrives));
            p.maxSataDevices = static_cast<std::uint16_t>(integer(po, "maxSataDevices", p.maxSataDevices));
            p.maxPcieDevices = static_cast<std::uint16_t>(integer(po, "maxPcieDevices", p.maxPcieDevices));
            // The list is still empty for the first profile, so that one is the default unless it
            // says otherwise, and later ones are not.
            p.isDefault = flag(po, "default", s.profiles.empty());
            s.profiles.push_back(p);
        }
    }
    s.oemId = static_cast<std::uint8_t>(integer(so, "oemId", s.oemId));
    s.subOemId = static_cast<std::uint8_t>(integer(so, "subOemId", s.subOemId));
    s.chipRevision = text(so, "chipRevision", s.chipRevision);
    s.temperatureCtrl = static_cast<std::uint8_t>(integer(so, "temperatureCtrl", s.temperatureCtrl));
    s.clusterNodes = static_cast<std::uint8_t>(integer(so, "clusterNodes", s.clusterNodes));
    s.keyId = text(so, "keyId", s.keyId);
    if (const json::Array* lanes = array(so, "pcieLaneSpeeds")) {
        for (const auto& le : *lanes) {
            if (!le.Is<json::Number>()) {
                throw HardwareError("\"pcieLaneSpeeds\" must list numbers");
            }
            // One entry is appended for each listed lane, with a value that has to fit 0 through
            // 255.
            s.pcieLaneSpeeds.push_back(
                fitted<std::uint8_t>(le.CastTo<json::Number>().Value(), "pcieLaneSpeeds"));
        }
    }
    s.sesAssociationByPort = flag(so, "sesAssociationByPort", s.sesAssociationByPort);
    s.bootMode = static_cast<std::uint8_t>(integer(so, "bootMode", s.bootMode));
    s.verboseMode = static_cast<std::uint8_t>(integer(so, "verboseMode", s.verboseMode));
    s.ekmStatus = static_cast<std::uint8_t>(integer(so, "ekmStatus", s.ekmStatus));
    loadSchedule(so, "patrolRead", s.patrolRead);
    loadSchedule(so, "consistencyCheck", s.consistencyCheck);
}

// The controller's identity: family, id, PCI address and ids, names,
// versions and switches.
void loadIdentity(const Hardware& hw, Controller& c, const json::Object& o)
{
    c.family = familyOf(text(o, "family", "BK"));
    std::uint32_t id = static_cast<std::uint32_t>(integer(o, "id", 0));
    // ZQ, GX3 and GX2 ids carry their library type in the top byte.
    switch (c.family) {
    // The mask drops whatever top byte the description gave before the family's own is put in. Id
    // 1 becomes 0x05000001 for ZQ, 0x04000001 for GX3 and 0x02000001 for GX2, while BK and YGV ids
    // stay as written.
    case Family::ZQ:
        id = (id & 0x00FFFFFF) | 0x05000000;
        break;
    case Family::GX3:
        id = (id & 0x00FFFFFF) | 0x04000000;
        break;
    case Family::GX2:
        id = (id & 0x00FFFFFF) | 0x02000000;
        break;
    default:
        break;
    }
    c.editionId = id;
    // Compared after the top byte is set, so a ZQ and a GX3 controller may both be described with
    // id 1. BK and YGV share the unmarked ids, and since an absent id is 0, at most one controller
    // of these two families can leave it out.
    for (const auto& other : hw.controllers) {
        if (other->editionId == id) {
            throw HardwareError("controller id " + std::to_string(id) + " used twice");
        }
    }
    if (const json::Array* pci = array(o, "pci")) {
        if (pci->Size() != 3) {
            throw HardwareError("\"pci\" must be [bus, device, function]");
        }
        // The bus has 32 bits of room, while device and function must each fit in 8 bits.
        c.pciBus = fitted<std::uint32_t>((*pci)[0].CastTo<json::Number>().Value(), "pci");
        c.pciDevice = fitted<std::uint8_t>((*pci)[1].CastTo<json::Number>().Value(), "pci");
        c.pciFunction = fitted<std::uint8_t>((*pci)[2].CastTo<json::Number>().Value(), "pci");
    }
    c.pciVendorId = static_cast<std::uint16_t>(hexInteger(o, "pciVendorId", 0x1000));
    c.pciDeviceId = static_cast<std::uint16_t>(hexInteger(o, "pciDeviceId", 0x0016));
    c.productName = text(o, "productName", "Simulated Controller");
    // The number of controllers loaded so far is the position of this one, because it is added to
    // the list at the very end. The defaults thus differ: the second controller gets SIMCTRL1 and
    // a SAS address that ends in 0100.
    c.serial = text(o, "serial", "SIMCTRL" + std::to_string(hw.controllers.size()));
    c.sasAddress = hexInteger(o, "sasAddress", 0x500605B000000000ull + hw.controllers.size() * 0x100);
    c.packageVersion = text(o, "packageVersion", "24.21.0-0100");
    c.firmwareVersion = text(o, "firmwareVersion", "4.740.00-8452");
    c.driverVersion = text(o, "driverVersion", "07.725.01.00");
    c.memoryMB = static_cast<std::uint16_t>(integer(o, "memoryMB", 4096));
    c.alarmPresent = flag(o, "alarmPresent", true);
    c.selfResetAfterFlash = flag(o, "selfReset", true);
    c.pinnedCache = flag(o, "pinnedCache", false);
    // The default text is built from the controller as filled so far, so this stays below the
    // names and versions.
    c.ttyLog = text(o, "ttyLog", defaultTtyLog(c));
    c.ttyChunk = static_cast<std::uint32_t>(integer(o, "ttyChunk", 4096));
    // Has to be read before defaultProperties, which copies it into byte 0x12 of the properties
    // record.
    c.alarmEnabled = flag(o, "alarm", true);
}

// The controller properties record with the defaults of a fresh controller.
void defaultProperties(Controller& c)
{
    // Starts from 64 zero bytes, so a property without a line below is 0. That includes byte 0x24,
    // in which loadController may later set a bit.
    c.ctrlProp.assign(64, 0);
    c.ctrlProp[0x08] = 30; // rebuild rate
    c.ctrlProp[0x09] = 30; // patrol read rate
    c.ctrlProp[0x0A] = 30; // background initialisation rate
    c.ctrlProp[0x0B] = 30; // consistency check rate
    c.ctrlProp[0x0C] = 30; // reconstruction rate
    c.ctrlProp[0x12] = c.alarmEnabled ? 1 : 0;
    // The interval is a 16-bit value with its low byte first: 44 + 1 * 256 = 300.
    c.ctrlProp[0x02] = 44; // predictive-failure poll interval, 300 s
    c.ctrlProp[0x03] = 1;
    c.ctrlProp[0x0D] = 4;  // cache flush interval
    c.ctrlProp[0x0E] = 2;  // drives spun up at once
    c.ctrlProp[0x0F] = 12; // spin-up delay
    c.ctrlProp[0x11] = 1;  // coercion 128 MB
    c.ctrlProp[0x18] = 1;  // restore hot spare on insertion
    c.ctrlProp[0x1A] = 1;  // maintain drive failure history
    c.ctrlProp[0x26] = 30; // spin-down time
    c.ctrlProp[0x28] = 0;  // default power-saving policy
    c.ctrlProp[0x2C] = 2;  // enclosure drives spun up at once
    c.ctrlProp[0x2D] = 6;  // enclosure spin-up delay
}

// One element of "enclosures".
void loadEnclosure(Controller& c, const json::Object& eo)
{
    Enclosure encl;
    // The default id is a fixed number, so a second enclosure has to give its own or it is refused
    // as a duplicate.
    encl.deviceId = static_cast<std::uint16_t>(integer(eo, "deviceId", 252));
    encl.type = static_cast<std::uint8_t>(integer(eo, "type", 3));
    encl.position = static_cast<std::uint8_t>(integer(eo, "position", 1));
    encl.connector = static_cast<std::uint8_t>(integer(eo, "connector", 0));
    encl.slots = static_cast<std::uint8_t>(integer(eo, "slots", 8));
    if (c.findEnclosure(encl.deviceId)) {
        throw HardwareError("enclosure " + std::to_string(encl.deviceId) + " listed twice");
    }
    c.enclosures.push_back(encl);
    // Runs after the checks, so records and overrides are stored for an accepted enclosure alone.
    loadDeviceTuning(c, eo, encl.deviceId);
}

// One element of "arrays"; its drives go online.
void loadArray(Controller& c, const json::Object& ao)
{
    DriveGroup g;
    g.ref = static_cast<std::uint16_t>(integer(ao, "ref", c.arrays.size()));
    g.members = idList(ao, "drives");
    if (g.members.empty()) {
        throw HardwareError("array " + std::to_string(g.ref) + " has no drives");
    }
    // Starts at the largest value so that the first drive sets the minimum. The empty list was
    // refused above, so at least one drive replaces it.
    g.blocksPerDrive = ~std::uint64_t{0};
    for (std::uint16_t dev : g.members) {
        Drive* d = c.findDrive(dev);
        if (!d) {
            throw HardwareError("array " + std::to_string(g.ref) + " names unknown drive " +
                                std::to_string(dev));
        }
        // A drive whose description gives another state, such as failed or rebuild, keeps it. This
        // is how an array with a missing or recovering member is described.
        if (d->fwState == drovex::kPdUnconfiguredGood) {
            d->fwState = drovex::kPdOnline;
        }
        // The smallest member limits what is used of every drive: 600 GB and 300 GB drives
        // together count as 300 GB each, 585937500 blocks of 512 bytes.
        g.blocksPerDrive = std::min(g.blocksPerDrive, d->coercedBlocks);
    }
    c.arrays.push_back(g);
}

// One element of "virtualDrives".
void loadVirtualDrive(Controller& c, const json::Object& vo)
{
    VirtualDrive v;
    // The default target id is the number of virtual drives loaded so far. It can meet an id given
    // explicitly earlier, which the check below reports.
    v.targetId = static_cast<std::uint8_t>(integer(vo, "targetId", c.virtualDrives.size()));
    if (c.findVd(v.targetId)) {
        throw HardwareError("virtual drive " + std::to_string(v.targetId) + " listed twice");
    }
    v.raidLevel = static_cast<std::uint8_t>(integer(vo, "raid", 0));
    v.arrays = idList(vo, "arrays");
    if (v.arrays.empty()) {
        throw HardwareError("virtual drive " + std::to_string(v.targetId) + " has no arrays");
    }
    std::uint64_t capacity = 0;
    for (std::uint16_t ref : v.arrays) {
        DriveGroup* g = c.findArray(ref);
        if (!g) {
            throw HardwareError("virtual drive " + std::to_string(v.targetId) + " names unknown array " +
                                std::to_string(ref));
        }
        // Arrays are spans whose capacities add up, each with its own redundancy taken off first.
        // At level 5, two arrays of three drives give 2 + 2 = 4 drives' worth of blocks.
        capacity += raidCapacity(v.raidLevel, g->members.size(), g->blocksPerDrive);
    }
    // A given size takes the place of the computed capacity. The product is formed as a double, so
    // fractions work: 0.5 GB is 976562.5 blocks and is cut to 976562.
    v.blocks = member(vo, "sizeGB") ? fitted<std::uint64_t>(number(vo, "sizeGB", 0) * kBlocksPerGB, "sizeGB")
                                    : capacity;
    if (member(vo, "startGB")) {
        v.startBlock = fitted<std::uint64_t>(number(vo, "startGB", 0) * kBlocksPerGB, "startGB");
    }
    v.secured = flag(vo, "secured", false);
    v.stripeCode = static_cast<std::uint8_t>(integer(vo, "stripeCode", 7));
    v.state = vdState(vo);
    v.name = text(vo, "name", "");
    v.osVolume = flag(vo, "osVolume", false);
    v.raidQualifier = static_cast<std::uint8_t>(integer(vo, "rlq", 0));
    v.diskCachePolicy = static_cast<std::uint8_t>(integer(vo, "diskCache", 0));
    v.emulation = flag(vo, "emulation", false);
    v.powerSavingSetting = static_cast<std::uint8_t>(integer(vo, "powerSaving", 0));
    // The current setting follows the configured one unless it is given separately; the current
    // cache policy below does the same. In both cases the configured value has to be read first.
    v.powerSavingCurrent = static_cast<std::uint8_t>(integer(vo, "powerSavingCurrent", v.powerSavingSetting));
    v.powerSavingOptions = static_cast<std::uint8_t>(integer(vo, "powerSavingOptions", 0));
    v.dataProtection = static_cast<std::uint8_t>(integer(vo, "dataProtection", 0));
    v.cachePolicy = static_cast<std::uint8_t>(integer(vo, "cachePolicy", v.cachePolicy));
    v.currentCachePolicy = static_cast<std::uint8_t>(integer(vo, "currentCachePolicy", v.cachePolicy));
    v.accessPolicy = static_cast<std::uint8_t>(integer(vo, "accessPolicy", 0));
    v.initState = static_cast<std::uint8_t>(integer(vo, "initState", 0));
    // Without the member, a redundant level counts as consistent and level 0 does not.
    v.consistent = flag(vo, "consistent", v.raidLevel != 0);
    v.noBgi = flag(vo, "noBgi", false);
    v.sscd = flag(vo, "sscd", false);
    v.cached = flag(vo, "cached", false);
    v.epd = flag(vo, "epd", false);
    v.transportReady = flag(vo, "transportReady", false);
    v.createdSeconds = static_cast<std::uint32_t>(integer(vo, "created", v.createdSeconds));
    c.virtualDrives.push_back(v);
    loadDeviceTuning(c, vo, v.targetId);
}

// "energyPack".
void loadEnergyPack(Controller& c, const json::Object& eo)
{
    // Giving the object is enough to have a pack; "present": false describes a controller whose
    // pack is missing. Without the object this function is not called and the energy pack stays as
    // the controller was created.
    c.energyPack.present = flag(eo, "present", true);
    c.energyPack.type = static_cast<std::uint8_t>(integer(eo, "type", 2));
    c.energyPack.subType = static_cast<std::uint8_t>(integer(eo, "subType", 0));
    c.energyPack.voltage = static_cast<std::uint16_t>(integer(eo, "voltage", 4050));
    c.energyPack.temperature = static_cast<std::uint16_t>(integer(eo, "temperature", 30));
    c.energyPack.chargePercent = static_cast<std::uint8_t>(integer(eo, "chargePercent", 100));
    c.energyPack.designCapacity = static_cast<std::uint16_t>(integer(eo, "designCapacity", 1215));
    c.energyPack.cycleCount = static_cast<std::uint16_t>(integer(eo, "cycleCount", 12));
    c.energyPack.properties.assign(32, 0);
    // 28 days are 2419200 seconds, or 0x0024EA00. The loop stores the low byte first, so the
    // record begins 00 EA 24 00.
    std::uint32_t interval = 28 * 24 * 3600;
    for (int i = 0; i < 4; ++i) {
        c.energyPack.properties[i] = static_cast<std::uint8_t>(interval >> (8 * i));
    }
    // "properties": the whole 32-byte record as hex, when given.
    if (member(eo, "properties")) {
        std::vector<std::uint8_t> bytes = hexBytes(text(eo, "properties", ""), "energy pack properties");
        // The length is compared with the default record, which must therefore be filled before
        // this. A given record replaces all of it, the interval included.
        if (bytes.size() != c.energyPack.properties.size()) {
            throw HardwareError("energy pack \"properties\" must be 32 bytes");
        }
        c.energyPack.properties = bytes;
    }
}

// "events": the controller's event log.
void loadEvents(Controller& c, const json::Object& eo)
{
    std::uint32_t newest = static_cast<std::uint32_t>(integer(eo, "newest", 1000));
    std::vector<drovex::EventDetail> initial;
    if (const json::Array* log = array(eo, "log")) {
        for (const auto& e : *log) {
            const json::Object& lo = objectOf(e, "event log");
            EventSpec spec;
            spec.code = static_cast<std::uint32_t>(integer(lo, "code", 0));
            // The class is signed, with -1 for progress events, so it is read as a number and
            // fitted; integer() would refuse the minus sign.
            spec.eventClass = fitted<std::int8_t>(number(lo, "class", 0), "class");
            spec.locale = static_cast<std::uint16_t>(integer(lo, "locale", drovex::kLocaleController));
            spec.argKind = static_cast<std::uint8_t>(integer(lo, "kind", 0));
            spec.id = static_cast<std::uint16_t>(integer(lo, "id", 0));
            spec.description = text(lo, "desc", "");
            // The sequence number 0 is a placeholder. The first number depends on how many events
            // there are in total, which is known after the generated ones are added.
            initial.push_back(makeEventDetail(c, spec, 0));
        }
    }
    // "generate": that many logged controller events before the "log" ones.
    const std::uint32_t generated = static_cast<std::uint32_t>(integer(eo, "generate", 0));
    if (generated > newest) {
        throw HardwareError("events \"generate\" exceeds \"newest\"");
    }
    // One event is built and then copied, so the generated entries differ in nothing but their
    // sequence number. They go in front and so become the oldest.
    initial.insert(initial.begin(), generated, makeEventDetail(c, loggedEvent(), 0));
    // Counts back so that the last entry gets the number "newest". With newest 1000, three
    // generated and two logged events, first is 996 and the logged ones are 999 and 1000.
    std::uint32_t first = newest + 1 - static_cast<std::uint32_t>(initial.size());
    for (std::size_t i = 0; i < initial.size(); ++i) {
        initial[i].sequence = first + static_cast<std::uint32_t>(i);
        c.events.entries.push_back(initial[i]);
    }
    c.events.newest = newest;
    // An empty log has its oldest number one above the newest, so the range from oldest to newest
    // holds nothing.
    c.events.oldest = initial.empty() ? newest + 1 : first;
    // Without "boot" the log starts with the boot: the default is the number of its first entry.
    c.events.boot = static_cast<std::uint32_t>(integer(eo, "boot", first));
    c.events.clear = static_cast<std::uint32_t>(integer(eo, "clear", c.events.clear));
    c.events.shutdown = static_cast<std::uint32_t>(integer(eo, "shutdown", c.events.shutdown));
}

void loadController(Hardware& hw, const json::Object& o)
{
    auto c = std::make_unique<Controller>();
    // The identity comes first because later steps read from it: the alarm switch goes into the
    // properties record and the serial number into the default key id.
    loadIdentity(hw, *c, o);
    defaultProperties(*c);

    if (const json::Array* list = array(o, "enclosures")) {
        for (const auto& e : *list) {
            loadEnclosure(*c, objectOf(e, "enclosure"));
        }
    }
    if (const json::Array* list = array(o, "drives")) {
        for (const auto& e : *list) {
            loadDrive(*c, objectOf(e, "drive"));
        }
    }
    if (const json::Array* list = array(o, "arrays")) {
        for (const auto& e : *list) {
            loadArray(*c, objectOf(e, "array"));
        }
    }
    if (const json::Array* list = array(o, "virtualDrives")) {
        for (const auto& e : *list) {
            loadVirtualDrive(*c, objectOf(e, "virtual drive"));
        }
    }
    if (const json::UnknownElement* ep = member(o, "energyPack")) {
        loadEnergyPack(*c, objectOf(*ep, "energy pack"));
    }
    if (const json::UnknownElement* ev = member(o, "events")) {
        loadEvents(*c, objectOf(*ev, "events"));
    }
    // Read after the devices, so that records given here replace those a device set under the same
    // key.
    if (const json::UnknownElement* blobs = member(o, "blobs")) {
        loadRawRecords(*c, objectOf(*blobs, "blobs"), "");
    }
    loadTuning(*c, o);
    loadSettings(*c, o);
    if (c->settings.sesAssociationByPort) {
        // Both steps this needs have run by now: defaultProperties created the record and
        // loadSettings read the switch. The bit is added to the byte without touching its other
        // bits.
        c->ctrlProp[0x24] |= 0x04;
    }
    // Placed after raw records, overrides and settings, so it works on a controller that has
    // everything the description gave.
    seedSettingsRecords(*c);
    hw.controllers.push_back(std::move(c));
}

} // namespace

// Level, drives and blocks of one array read from the hardware file.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint64_t raidCapacity(std::uint8_t level, std::size_t drives, std::uint64_t blocksPerDrive)
{
    // Widened to 64 bits so that the products with blocksPerDrive are computed in 64 bits whatever
    // the size of size_t.
    std::uint64_t n = drives;
    switch (level) {
    case 1:
    case 10:
    case 0x11:
        // The halving comes first and rounds down, so an odd drive adds nothing: five drives give
        // the space of two.
        return n / 2 * blocksPerDrive;
    case 5:
        // Four drives give the space of three. The guard gives 0 for a single drive and keeps n -
        // 1 from wrapping when there is none; level 6 does the same with two drives' worth.
        return n > 1 ? (n - 1) * blocksPerDrive : 0;
    case 6:
        return n > 2 ? (n - 2) * blocksPerDrive : 0;
    default:
        // Other level codes count the full space of every drive, with nothing taken off for
        // redundancy.
        return n * blocksPerDrive;
    }
}

Hardware loadHardware(const std::string& jsonText)
{
    json::Object root;
    std::istringstream in(jsonText);
    // Parsing has a try block of its own so that a syntax error is reported as invalid JSON, apart
    // from a well-formed description with unsuitable contents.
    try {
        json::Reader::Read(root, in);
    } catch (const json::Exception& e) {
        throw HardwareError(std::string("hardware description is not valid JSON: ") + e.what());
    }
    Hardware hw;
    try {
        hw.tickMs = static_cast<unsigned>(integer(root, "tickMs", 1000));
        hw.opTicks = static_cast<unsigned>(integer(root, "opTicks", 30));
        // An operation takes at least one tick, so 0 is raised to 1 instead of being refused.
        if (hw.opTicks == 0) {
            hw.opTicks = 1;
        }
        hw.tracePath = text(root, "trace", "");
        hw.controlPath = text(root, "control", "");
        if (const json::Array* list = array(root, "controllers")) {
            for (const auto& e : *list) {
                loadController(hw, objectOf(e, "controller"));
            }
        }
        // Comes after the controllers because loadFaults turns a position into a controller id,
        // and it refuses positions that are not in the list yet.
        if (const json::Array* list = array(root, "faults")) {
            loadFaults(hw, *list);
        }
    } catch (const json::Exception& e) {
        throw HardwareError(std::string("hardware description: ") + e.what());
    } catch (const OptionError& e) {
        // A text of the description read as options or bytes (energy-pack
        // properties, for one) outside the places that name their member.
        throw HardwareError(std::string("hardware description: ") + e.what());
    }
    // Checked on the finished list, so an error inside one of the controllers is reported before
    // their number is.
    if (hw.controllers.size() > drovex::kMaxControllers) {
        throw HardwareError("more than 64 controllers");
    }
    return hw;
}

Hardware loadHardwareFile(const std::string& path)
{
    std::string text;
    std::string error;
    // Any outcome but Ok ends in an exception, with the text that the read left in error as the
    // message.
    if (utils::readRegularFile(path, kMaxHardwareFileBytes, text, error) != utils::RegularFileStatus::Ok) {
        throw HardwareError("cannot read " + error);
    }
    return loadHardware(text);
}

// Tries the file named by the environment, then the one in the home directory's conf folder, then
// the built-in text. The first that applies is final: if it cannot be loaded the error goes to the
// caller, and the next one is not tried. source is set before loading, so it names the description
// even when loading throws.
Hardware loadConfiguredHardware(std::string& source)
{
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("DROVEX_SIM_CONFIG"); path && *path) {
        source = path;
        return loadHardwareFile(path);
    }
    if (const char* home = std::getenv("ORVIKHOME"); home && *home) {
        std::string path = std::string(home) + "/conf/drovexsim.json";
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
        // present. Loading is then attempted, and the built-in hardware does not silently take its
        // place.
        if (::lstat(path.c_str(), &st) == 0) {
            source = path;
            return loadHardwareFile(path);
        }
    }
    source = "built-in";
    return loadHardware(defaultHardwareJson());
}

} // namespace drovexsim
