/*
 * Reads the braced values of a matched route as range-checked numbers and files them by what they
 * identify. One table, indexed by PathValue, gives the name and largest number of a value, and a
 * reverse map leads from name back to index. The RequestTarget constructor looks up the names it
 * is given, parses their text into a PathId and stores it in a member of its own kind or, for
 * values without one, in a shared array. Reading through id() makes the same choice of place, so
 * it finds what the constructor stored; values not given keep their absent default.
 */
#include "plugins/framework/RequestTarget.h"

#include <cctype>
#include <limits>

namespace plugins {

namespace {

// PATH_VALUE_COUNT fixes the table's length, so a forgotten row still compiles: the last one is
// then left with a null name, which byName() cannot turn into a string.
struct Named {
    const char* name;
    std::uint64_t maximum;
};

// Every value of the route templates, in the order of PathValue.
constexpr Named NAMED[PATH_VALUE_COUNT] = {
    {RequestTarget::SERVER_ID, MAX_32_BITS},
    {RequestTarget::CONTROLLER_ID, MAX_CONTROLLER_INDEX},
    {RequestTarget::PHYSICAL_DEVICE_ID, MAX_DEVICE_ID},
    {RequestTarget::SPARE_ID, MAX_DEVICE_ID},
    {RequestTarget::ENCLOSURE_ID, MAX_ENCLOSURE_ID},
    {RequestTarget::VIRTUAL_DRIVE_ID, MAX_TARGET_ID},
    {RequestTarget::LOGICAL_DRIVE_ID, MAX_TARGET_ID},
    {RequestTarget::DRIVE_GROUP_ID, MAX_DRIVE_GROUP_ID},
    {RequestTarget::FREE_SPACE_ID, MAX_FREE_SPACE_ID},
    {"{phy_id}", MAX_ELEMENT_NUMBER},
    {"{lane_id}", MAX_ELEMENT_NUMBER},
    {"{connector_id}", MAX_ELEMENT_NUMBER},
    {"{event_id}", MAX_ELEMENT_NUMBER},
    {"{file_id}", MAX_32_BITS},
    {"{cluster_id}", MAX_32_BITS},
    {"{managedservers_id}", MAX_32_BITS},
    {"{user_id}", MAX_32_BITS},
    {"{action_name}", MAX_32_BITS},
    {"{event_code}", MAX_32_BITS},
    {"{severity_code}", MAX_32_BITS},
};

// A typed value is read with its kind's range, whichever way it is made.
static_assert(NAMED[static_cast<std::size_t>(PathValue::Controller)].maximum == ControllerKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::PhysicalDevice)].maximum == DeviceKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::Spare)].maximum == DeviceKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::Enclosure)].maximum == EnclosureKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::VirtualDrive)].maximum == TargetKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::LogicalDrive)].maximum == TargetKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::DriveGroup)].maximum == DriveGroupKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::FreeSpace)].maximum == FreeSpaceKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::Phy)].maximum == ElementKind::maximum, "");
static_assert(NAMED[static_cast<std::size_t>(PathValue::Event)].maximum == ElementKind::maximum, "");

const std::map<std::string, PathValue>& byName()
{
    static const std::map<std::string, PathValue> names = [] {
        std::map<std::string, PathValue> table;
        for (std::size_t i = 0; i < PATH_VALUE_COUNT; ++i) {
            table.emplace(NAMED[i].name, static_cast<PathValue>(i));
        }
        return table;
    }();
    return names;
}

} // namespace

PathId::PathId(std::uint64_t maximum) : m_maximum(maximum) {}

PathId::PathId(const std::string& text, std::uint64_t maximum)
    : m_text(text), m_maximum(maximum), m_present(true), m_decimal(!text.empty())
{
    constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') {
            m_decimal = false;
            // Drops what the digits so far gave: "12x" had reached 12 but must report 0, while its
            // text stays readable.
            m_number = 0;
            return;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because a wrapped number could land back in range:
        // 18446744073709551617 would become 1. At 1844674407370955161 a next digit 5 still fits
        // exactly and 6 saturates; once saturated, further digits keep it there.
        m_number = m_number > (saturated - digit) / 10 ? saturated : m_number * 10 + digit;
    }
}

bool parseDecimalId(const std::string& text, std::uint32_t maximum, std::uint32_t& value)
{
    const PathId id(text, maximum);
    if (!id.inRange()) {
        return false;
    }
    // The cast inside value() loses nothing, as the limit itself has 32 bits. With a maximum of
    // 255, "007" gives 7 and "256" is refused.
    value = id.value();
    return true;
}

std::int64_t leadingInteger(const std::string& text)
{
    std::size_t at = 0;
    // The cast to unsigned char is needed because isspace and isdigit are undefined for negative
    // char values.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        // The digits are gathered as a positive number and negated at the end. After
        // 922337203685477580 a digit 7 reaches the limit exactly, and 8 returns early; with a
        // minus sign that early result, the smallest 64-bit value, is also the exact one.
        if (value > (limit - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min() : limit;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

const std::array<PathId, RequestTarget::UNTYPED_COUNT>& RequestTarget::absentOthers()
{
    // The values without a kind, absent, each with its identifier's range.
    static const std::array<PathId, UNTYPED_COUNT> others = [] {
        std::array<PathId, UNTYPED_COUNT> table;
        // Set apart from the loop because Server opens the enum while the other values without a
        // kind run from File to its end. Server takes place 0, File 1 and User 4.
        table[untypedPlace(PathValue::Server)] = PathId(maximumOf(PathValue::Server));
        for (std::size_t i = static_cast<std::size_t>(PathValue::File); i < PATH_VALUE_COUNT; ++i) {
            const auto which = static_cast<PathValue>(i);
            table[untypedPlace(which)] = PathId(maximumOf(which));
        }
        return table;
    }();
    return others;
}

RequestTarget::RequestTarget() : m_others(absentOthers()) {}

RequestTarget::RequestTarget(const ParameterMap& values) : m_values(values), m_others(absentOthers())
{
    for (const auto& value : m_values) {
        PathValue which;
        if (!valueNamed(value.first, which)) {
            continue;
        }
        PathId* slot = typed(which);
        PathId read(value.second, maximumOf(which));
        // Assigning through the base pointer is complete, since Id adds no data of its own to
        // PathId. The maximum is overwritten too, with the one from the table.
        if (slot != nullptr) {
            *slot = std::move(read);
        } else {
            m_others[untypedPlace(which)] = std::move(read);
        }
    }
}

PathId* RequestTarget::typed(PathValue which)
{
    // Casting const away is sound here because this object is not const; it keeps the switch in
    // one place.
    return const_cast<PathId*>(static_cast<const RequestTarget*>(this)->typed(which));
}

const PathId* RequestTarget::typed(PathValue which) const
{
    switch (which) {
    case PathValue::Controller:
        return &m_controller;
    case PathValue::PhysicalDevice:
        return &m_physicalDevice;
    case PathValue::Spare:
        return &m_spare;
    case PathValue::Enclosure:
        return &m_enclosure;
    case PathValue::VirtualDrive:
        return &m_virtualDrive;
    case PathValue::LogicalDrive:
        return &m_logicalDrive;
    case PathValue::DriveGroup:
        return &m_driveGroup;
    case PathValue::FreeSpace:
        return &m_freeSpace;
    case PathValue::Phy:
        return &m_phy;
    case PathValue::Lane:
        return &m_lane;
    case PathValue::Connector:
        return &m_connector;
    case PathValue::Event:
        return &m_event;
    // Null sends the caller to m_others, which has places just for Server and for File onwards. A
    // new value with a kind needs its case above, or untypedPlace() would yield a wrong index.
    default:
        return nullptr;
    }
}

const std::string* RequestTarget::serverIdIn(const ParameterMap& values)
{
    const auto found = values.find(SERVER_ID);
    // Points into the caller's map, so it must not outlive that entry. Null means no such segment,
    // unlike a pointer to empty text.
    return found != values.end() ? &found->second : nullptr;
}

const PathId& RequestTarget::id(PathValue which) const
{
    const PathId* slot = typed(which);
    return slot != nullptr ? *slot : m_others[untypedPlace(which)];
}

void RequestTarget::markControllerMissing()
{
    if (m_controller.present()) {
        // Afterwards inRange() is false and value() gives 0, though text() and number() still show
        // the index that came. As 0 can also be a real index, handlers must test inRange() first.
        m_controller.markNamesNothing();
    }
}

const char* RequestTarget::nameOf(PathValue which)
{
    return NAMED[static_cast<std::size_t>(which)].name;
}

std::uint64_t RequestTarget::maximumOf(PathValue which)
{
    return NAMED[static_cast<std::size_t>(which)].maximum;
}

bool RequestTarget::valueNamed(const std::string& name, PathValue& which)
{
    auto found = byName().find(name);
    // On a miss `which` is left unset, so callers may read it only after true.
    if (found == byName().end()) {
        return false;
    }
    which = found->second;
    return true;
}

} // namespace plugins
