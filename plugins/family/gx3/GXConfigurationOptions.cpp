/*
 * Works out from JSON drive documents and drive counts which virtual drives a group can carry, and
 * sorts drives into free and configured ones and into size groups. The three option builders share
 * one path: virtualDriveCounts checks the input and limits k, optionElement opens the element for
 * k, and addOption writes one entry to its parallel arrays. populatePhysicalDeviceDistribution
 * reads the table that populateSpanDepthTable fills, so that one runs first. Drive documents are
 * read through path and typed readers that turn an absent or wrongly typed member into 0, false or
 * empty text.
 */
#include "plugins/family/gx3/GXConfigurationOptions.h"

#include "utils/Conversion.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plugins {
namespace gx {

namespace {

const char* const PROPERTIES = "properties";
const char* const SIZE = "size";
const char* const COERCED = "coerced";
const char* const BLOCKS_512 = "512blocks";
const char* const STATE = "state";
const char* const IS_FOREIGN = "isForeign";
const char* const VALUES = "values";
const char* const PHYSICAL_DEVICES = "physicalDevices";
const char* const RAID_ID = "raidId";
const char* const RAID_LEVEL = "raidLevel";

const char* const VIRTUAL_DRIVE_COUNT = "virtualDriveCount";
const char* const POSSIBLE_SIZE = "possibleSize";
const char* const IS_SPARE_ALLOWED = "isSpareAllowed";
const char* const DRIVES_PER_GROUP = "physicalDevicePerDriveGroup";
const char* const ALLOWED_PD_COUNT = "allowedPDCount";
const char* const SPAN_DEPTH_PER_PD_COUNT = "spanDepthPerPDCount";
const char* const COUNT = "count";
const char* const POSSIBLE_SPAN_COUNT = "possibleSpanCount";

const char* const UNCONFIGURED_GOOD = "UNCONFIGURED-GOOD";
// A drive in one of these states counts as configured; one in a state found neither here nor in
// UNCONFIGURED_GOOD is counted nowhere.
const char* const CONFIGURED_STATES[] = {"ONLINE", "DEDICATED-HOT-SPARE", "GLOBAL-HOT-SPARE"};

// Caps k in the option builders however large the group is: 24 drives at a minimum of 2 would
// allow 12 virtual drives, but 2 are offered.
constexpr std::uint32_t MAX_VIRTUAL_DRIVES_PER_GROUP = 2;
constexpr std::uint32_t FIRST_SPANNED_COUNT = 4;
constexpr std::uint32_t SPANNED_COUNT_STEP = 2;
// Serves twice in populateSpanDepthTable: as the smallest size of a span and as the first span
// count tried.
constexpr std::uint32_t MIN_DRIVES_PER_SPAN = 2;
constexpr std::uint32_t MAX_SPANS = 8;
// Measured against the smaller drive: with a smallest drive of 1000 blocks, a largest of 1090
// stays in its group and one of 1110 does not.
constexpr double SIZE_GROUP_SPREAD = 1.1;
constexpr std::uint32_t FIRST_SIZE_GROUP = 10;

// Null both for a missing name and for an element that is no object, so the caller needs no type
// check first. The pointer leads into the document and is of use only while that stays alive and
// unchanged.
const json::UnknownElement* member(const json::UnknownElement& element, const char* name)
{
    if (!element.Is<json::Object>()) {
        return nullptr;
    }
    const json::Object& object = element.CastTo<json::Object>();
    json::Object::const_iterator it = object.Find(name);
    return it == object.end() ? nullptr : &it->element;
}

// Once a step fails, the null is carried through the remaining names, so the caller checks just
// the end result.
const json::UnknownElement* path(const json::UnknownElement& element,
                                 std::initializer_list<const char*> names)
{
    const json::UnknownElement* at = &element;
    for (const char* name : names) {
        at = at == nullptr ? nullptr : member(*at, name);
    }
    return at;
}

// The bound is 2^64, the first value a std::uint64_t cannot hold, because callers cast the result
// to that type. NaN fails both comparisons and so reads as 0. Both number types of the JSON
// library are accepted; a number held as a string reads as 0.
double numberOf(const json::UnknownElement* element)
{
    if (element == nullptr) {
        return 0;
    }
    if (element->Is<json::Number>()) {
        const double value = element->CastTo<json::Number>().Value();
        // Counts and sizes: a negative or non-finite value reads as 0.
        return value >= 0 && value < 18446744073709551616.0 ? value : 0;
    }
    if (element->Is<json::UInt64>()) {
        return static_cast<double>(element->CastTo<json::UInt64>().Value());
    }
    return 0;
}

std::string textOf(const json::UnknownElement* element)
{
    return element != nullptr && element->Is<json::String>() ? element->CastTo<json::String>().Value()
                                                             : std::string();
}

bool flagOf(const json::UnknownElement* element)
{
    return element != nullptr && element->Is<json::Boolean>() && element->CastTo<json::Boolean>().Value();
}

// The common first steps of the three builders: the check and the number of
// virtual-drive counts offered.
std::uint32_t virtualDriveCounts(std::uint32_t driveCount, std::uint8_t minimum)
{
    // The minimum is the divisor below, so 0 has to be refused before the division.
    if (driveCount == 0 || minimum == 0) {
        throw utils::PluginException(
            __FILE__, __LINE__, "Failed: either totalPd count or minimum required drive is equal to 0", 1);
    }
    // Integer division tells how many groups of minimum size fit: at a minimum of 3, 5 drives give
    // 1, 7 give 2, and 12 would give 4 but are cut to 2. Fewer drives than the minimum give 0, and
    // the builder then adds no element.
    return std::min(driveCount / minimum, MAX_VIRTUAL_DRIVES_PER_GROUP);
}

// Appends option `m` of an element: the size in blocks (cut to whole
// blocks) in suitable units, no spare, `drives` per drive group.
void addOption(json::Object& element, std::size_t m, double blocks, std::uint32_t drives)
{
    double value = 0;
    std::string unit;
    // The cast drops the half block that an odd drive count in a mirror can bring: 1.5 x 1001 =
    // 1501.5 becomes 1501.
    utils::Conversion::convertSizeInBlocksToSuitableUnits(static_cast<std::uint64_t>(blocks), value, unit);
    json::Object size;
    size["value"] = json::Number(value);
    size["unit"] = json::String(unit);
    // One index m serves all three arrays, so an option must write to each of them or the entries
    // no longer match up.
    element[POSSIBLE_SIZE][m] = size;
    element[IS_SPARE_ALLOWED][m] = json::Boolean(false);
    element[DRIVES_PER_GROUP][m] = json::Number(drives);
}

// k counts from 1 and the list from 0, hence k - 1. The element is returned by reference, so what
// addOption writes lands in the caller's list.
json::Object& optionElement(json::Array& options, std::uint32_t k)
{
    json::Object& element = options[k - 1];
    element[VIRTUAL_DRIVE_COUNT] = json::Number(k);
    return element;
}

} // namespace

std::uint64_t coercedBlocksOf(const json::UnknownElement& drive)
{
    return static_cast<std::uint64_t>(numberOf(path(drive, {PROPERTIES, SIZE, COERCED, BLOCKS_512})));
}

std::uint64_t blockSizeOf(const json::UnknownElement& drive)
{
    return static_cast<std::uint64_t>(numberOf(path(drive, {PROPERTIES, "physicalBlockSize"})));
}

std::string mediaOf(const json::UnknownElement& drive)
{
    return textOf(path(drive, {PROPERTIES, "type", "media"}));
}

std::string interfaceOf(const json::UnknownElement& drive)
{
    return textOf(path(drive, {PROPERTIES, "type", "interface"}));
}

// The first match wins. An id of 257 answers code 1, since its low 8 bits are 1, and an entry
// without a numeric id reads as 0 and so answers code 0.
std::string getRaidLevelName(std::uint8_t code, const json::Array& raidLevels)
{
    for (const json::UnknownElement& level : raidLevels) {
        const std::int32_t id = static_cast<std::int32_t>(numberOf(member(level, RAID_ID)));
        if (static_cast<std::uint8_t>(id) == code) {
            return textOf(member(level, RAID_LEVEL));
        }
    }
    return std::string();
}

double getMinimumCoercedSize(const json::Array& drives)
{
    // No 64-bit count exceeds this start value, so the first drive's size takes its place.
    double smallest = std::pow(2.0, 64);
    for (const json::UnknownElement& drive : drives) {
        smallest = std::min(smallest, static_cast<double>(coercedBlocksOf(drive)));
    }
    return smallest;
}

// With 5 drives, minimum 2 and 1 parity drive, k = 1 offers j = 2 to 5 with sizes S, 2S, 3S and
// 4S, and k = 2 offers only j = 2 with size S, as 5 / 2 = 2. The limit on k keeps driveCount / k
// at or above the minimum, so each element gets at least one option.
void populateStripedPossibleSizes(std::uint32_t driveCount, double smallestSize, json::Array& options,
                                  std::uint8_t minimum, std::uint8_t parityDrives)
{
    const std::uint32_t counts = virtualDriveCounts(driveCount, minimum);
    for (std::uint32_t k = 1; k <= counts; ++k) {
        json::Object& element = optionElement(options, k);
        std::size_t m = 0;
        for (std::uint32_t j = minimum; j <= driveCount / k; ++j) {
            addOption(element, m++, (static_cast<double>(j) - parityDrives) * smallestSize, j);
        }
    }
}

// The minimum decides only how many elements there are; the option itself is fixed at two drives.
// 5 drives at a minimum of 2 give k = 1 and k = 2, each with one option of size S.
void populateRaid1PossibleSizes(std::uint32_t driveCount, double smallestSize, json::Array& options,
                                std::uint8_t minimum)
{
    const std::uint32_t counts = virtualDriveCounts(driveCount, minimum);
    for (std::uint32_t k = 1; k <= counts; ++k) {
        json::Object& element = optionElement(options, k);
        if (static_cast<std::uint64_t>(minimum) * k <= driveCount) {
            addOption(element, 0, smallestSize, 2);
        }
    }
}

// With 8 drives, minimum 3 and odd counts, k = 1 offers 3, 5 and 7 drives (1.5S, 2.5S, 3.5S) and k
// = 2 offers 3. An element can end up without options: 4 drives, minimum 4 and odd counts leave
// just its virtual-drive count.
void populateMirroredPossibleSizes(std::uint32_t driveCount, double smallestSize, json::Array& options,
                                   std::uint8_t minimum, bool evenOnly)
{
    const std::uint32_t counts = virtualDriveCounts(driveCount, minimum);
    for (std::uint32_t k = 1; k <= counts; ++k) {
        json::Object& element = optionElement(options, k);
        std::size_t m = 0;
        for (std::uint32_t j = minimum; j <= driveCount / k; ++j) {
            // m advances only for a count that is kept, so the option arrays have no gaps where
            // counts are skipped.
            if ((j % 2 == 0) == evenOnly) {
                addOption(element, m++, static_cast<double>(j) / 2 * smallestSize, j);
            }
        }
    }
}

// Both arrays are stored even when they are empty, as for fewer than 4 drives, so a reader of the
// table finds both keys.
void populateSpanDepthTable(std::uint32_t maxDrives, json::Object& table)
{
    json::Array counts;
    json::Array depths;
    for (std::uint32_t d = FIRST_SPANNED_COUNT; d <= maxDrives; d += SPANNED_COUNT_STEP) {
        json::Array spans;
        for (std::uint32_t s = MIN_DRIVES_PER_SPAN; s <= MAX_SPANS; ++s) {
            // For 12 drives this keeps 2, 3 and 6 spans (6, 4 and 2 drives each); 4 spans divide
            // evenly too but leave 3 drives in each, an odd number.
            if (d % s == 0 && d / s >= MIN_DRIVES_PER_SPAN && (d / s) % 2 == 0) {
                spans.Insert(json::Number(s));
            }
        }
        // A count without a span count is left out of both arrays, which keeps them parallel. 22
        // is such a count: 2 spans would hold 11 drives each, and nothing from 3 to 8 divides it.
        if (!spans.Empty()) {
            counts.Insert(json::Number(d));
            depths.Insert(spans);
        }
    }
    table[ALLOWED_PD_COUNT] = counts;
    table[SPAN_DEPTH_PER_PD_COUNT] = depths;
}

// Pairs the two arrays by position and stops at the end of the shorter one.
void populatePhysicalDeviceDistribution(const json::Object& table, json::Array& rows)
{
    const json::Array& counts = table[ALLOWED_PD_COUNT];
    const json::Array& depths = table[SPAN_DEPTH_PER_PD_COUNT];
    for (std::size_t i = 0; i < counts.Size() && i < depths.Size(); ++i) {
        json::Object row;
        row[COUNT] = counts[i];
        row[POSSIBLE_SPAN_COUNT] = depths[i];
        rows.Insert(row);
    }
}

// The counters are added to and never reset, so the caller sets their start values. Without a
// "values" array nothing changes.
void classifyPhysicalDevices(const json::Object& collection, json::Array& freeDrives,
                             std::uint32_t& unconfigured, std::uint32_t& configured)
{
    json::Object::const_iterator values = collection.Find(VALUES);
    if (values == collection.end() || !values->element.Is<json::Array>()) {
        return;
    }
    for (const json::UnknownElement& drive : values->element.CastTo<json::Array>()) {
        const std::string state = textOf(path(drive, {PROPERTIES, STATE}));
        const bool foreign = flagOf(path(drive, {PROPERTIES, IS_FOREIGN}));
        // The foreign flag matters only here: a foreign unconfigured drive is counted nowhere,
        // while an online drive counts as configured whatever its flag says. A missing flag reads
        // as not foreign.
        if (state == UNCONFIGURED_GOOD && !foreign) {
            freeDrives.Insert(drive);
            ++unconfigured;
        } else if (std::find(std::begin(CONFIGURED_STATES), std::end(CONFIGURED_STATES), state) !=
                   std::end(CONFIGURED_STATES)) {
            ++configured;
        }
    }
}

// Sizes 1000, 950, 900 and 800 give three groups: 1000 is not above 1.1 x 950 = 1045 but is above
// 990, so 900 opens a group, and 900 is above 880, so 800 opens the next. Ids run on from bucket
// to bucket, and a bucket without drives uses none up.
void groupPhysicalDevicesBySize(const json::Array& buckets, json::Array& groups)
{
    std::uint32_t next = FIRST_SIZE_GROUP;
    for (const json::UnknownElement& bucket : buckets) {
        const json::UnknownElement* drivesOfBucket = member(bucket, PHYSICAL_DEVICES);
        if (drivesOfBucket == nullptr || !drivesOfBucket->Is<json::Array>()) {
            continue;
        }
        std::vector<const json::UnknownElement*> drives;
        for (const json::UnknownElement& drive : drivesOfBucket->CastTo<json::Array>()) {
            drives.push_back(&drive);
        }
        if (drives.empty()) {
            continue;
        }
        // The cut below needs falling sizes, because it compares each drive with the first of its
        // group. The stable sort keeps drives of equal size in document order.
        std::stable_sort(drives.begin(), drives.end(),
                         [](const json::UnknownElement* a, const json::UnknownElement* b) {
                             return coercedBlocksOf(*a) > coercedBlocksOf(*b);
                         });
        json::Array current;
        std::uint64_t reference = coercedBlocksOf(*drives.front());
        // Stores the running group under the next id and empties it for the drives that follow.
        auto close = [&]() {
            json::Object group;
            group["groupId"] = json::Number(next++);
            group["groupName"] = json::String("UNKNOWN");
            group[PHYSICAL_DEVICES] = current;
            groups.Insert(group);
            current = json::Array();
        };
        current.Insert(*drives.front());
        for (std::size_t i = 1; i < drives.size(); ++i) {
            const std::uint64_t size = coercedBlocksOf(*drives[i]);
            // The reference stays the largest drive of the group, not the previous one, so small
            // steps cannot add up to a wider spread. Drives of size 0 stay together, since 0 is
            // not above 0.
            if (static_cast<double>(reference) > SIZE_GROUP_SPREAD * static_cast<double>(size)) {
                close();
                reference = size;
            }
            current.Insert(*drives[i]);
        }
        // The last group has no successor to close it. It is never empty, as a drive is inserted
        // after each earlier close.
        close();
    }
}

} // namespace gx
} // namespace plugins
