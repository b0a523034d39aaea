#pragma once

// What a request's path names, read once when the request is dispatched and
// handed to the handler in place of the bare template values:
//
//     Status getFoo(const plugins::RequestTarget& params, const json::Object& request,
//                   json::Object& response)
//     {
//         const ControllerId& controller = params.controller();
//         if (!controller.inRange()) {
//             return reply.schemaValidationError(HTTP_CLIENT_ERROR_NOT_FOUND); // its own answer
//         }
//         table->getFoo(static_cast<std::uint16_t>(controller.value()), ...);
//
// Every numeric template value is read by the same rule: decimal digits only
// (leading zeros allowed), no sign, no white space, and at most the largest
// value of its identifier. A value above its identifier's names no element:
// it is refused, never cut down to one that fits; a controller index that
// fits but that the request's server does not have is refused alike. Reading
// never throws; how a bad value is answered is up to each resource.

#include "plugins/framework/CallerAccess.h"
#include "plugins/framework/ElementIds.h"

#include "hubrex_export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace plugins {
namespace support {
struct BodyContract;
}

// Template segment (with its braces) -> concrete segment of the request.
using ParameterMap = std::map<std::string, std::string>;

// One numeric value of the path.
class HUBREX_EXPORT PathId {
public:
    // A value the path does not have: neither decimal nor in range.
    explicit PathId(std::uint64_t maximum = MAX_32_BITS);
    PathId(const std::string& text, std::uint64_t maximum);

    // The template has the segment.
    bool present() const { return m_present; }
    // The value exactly as it came; empty when absent.
    const std::string& text() const { return m_text; }
    // Not empty and decimal digits only (of any length).
    bool decimal() const { return m_decimal; }
    // Decimal and at most `limit`: for the resources that read the value
    // wider or narrower than its identifier.
    bool atMost(std::uint64_t limit) const
    {
        return m_decimal && (m_namesNothing ? limit > m_maximum : m_number <= limit);
    }
    // Decimal and at most the identifier's largest value.
    bool inRange() const { return atMost(m_maximum); }
    std::uint64_t maximum() const { return m_maximum; }
    // The number, saturated at the largest 64-bit value; 0 unless decimal.
    std::uint64_t number() const { return m_number; }
    // The number when in range; 0 otherwise.
    std::uint32_t value() const { return inRange() ? static_cast<std::uint32_t>(m_number) : 0; }

    // The value fits its identifier but no element of the server has it: from
    // now on it is read as the first value past the identifier's largest one
    // (out of range; within a wider limit, where the element's own check
    // refuses it).
    void markNamesNothing() { m_namesNothing = true; }

private:
    std::string m_text;
    std::uint64_t m_maximum;
    std::uint64_t m_number = 0;
    bool m_present = false;
    bool m_decimal = false;
    bool m_namesNothing = false;
};

// The kinds of identifier a path names (ElementIds.h). Each kind has an id
// type of its own over the same reading, so that a drive's id passed where a
// controller's is expected fails to compile; a function that reads any
// identifier (within a range it is given) takes the common PathId.
template <class Kind> class Id : public PathId {
public:
    // A value the path does not have.
    Id() : PathId(Kind::maximum) {}
    // The value read from its text, within the kind's range.
    explicit Id(const std::string& text) : PathId(text, Kind::maximum) {}

    // The id the value names when in range; the kind's 0 otherwise.
    ids::Of<Kind> id() const { return ids::Of<Kind>(static_cast<typename Kind::Value>(value())); }
};

using ControllerId = Id<ControllerKind>; // a controller index of the command table
using DeviceId = Id<DeviceKind>;         // a drive's device id (a physical device or a spare)
using EnclosureId = Id<EnclosureKind>;   // an enclosure's device id
using TargetId = Id<TargetKind>;         // a virtual (logical) drive's target id
using DriveGroupId = Id<DriveGroupKind>; // a drive group's number
using FreeSpaceId = Id<FreeSpaceKind>;   // a free space's number
using ElementNumber = Id<ElementKind>;   // a phy, lane, connector or event number

// A decimal identifier of at most `maximum` outside the path (an element URI
// that a request body carries): the rule of the path values. False, with
// `value` untouched, for anything else.
HUBREX_EXPORT bool parseDecimalId(const std::string& text, std::uint32_t maximum, std::uint32_t& value);

// The lenient reading a few resources keep for a value (an event index or
// code of the path, a RAID level's text): leading blanks, an optional sign,
// then the leading decimal digits; the rest is ignored, no digits read as 0
// and a value beyond 64 bits is held at the range's end.
HUBREX_EXPORT std::int64_t leadingInteger(const std::string& text);

// The values a route template may name, one for each braced name the route
// rows use. A handler reads a value through its accessor (or id() with its
// key), so a misspelt value fails to compile instead of reading as absent.
enum class PathValue : std::uint8_t {
    Server,         // "{server_id}"
    Controller,     // "{controller_id}"
    PhysicalDevice, // "{physical_device_id}"
    Spare,          // "{spare_id}"
    Enclosure,      // "{enclosure_id}"
    VirtualDrive,   // "{virtualdrive_id}"
    LogicalDrive,   // "{logicaldrive_id}"
    DriveGroup,     // "{drivegroup_id}"
    FreeSpace,      // "{freespace_id}"
    Phy,            // "{phy_id}"
    Lane,           // "{lane_id}"
    Connector,      // "{connector_id}"
    Event,          // "{event_id}"
    File,           // "{file_id}"
    Cluster,        // "{cluster_id}"
    ManagedServer,  // "{managedservers_id}"
    User,           // "{user_id}"
    ActionName,     // "{action_name}"
    EventCode,      // "{event_code}"
    SeverityCode,   // "{severity_code}"
};
constexpr std::size_t PATH_VALUE_COUNT = static_cast<std::size_t>(PathValue::SeverityCode) + 1;

// The values of the path that name an identifier of `Kind`.
template <class Kind> constexpr bool namesKind(PathValue which);
template <> constexpr bool namesKind<ControllerKind>(PathValue which)
{
    return which == PathValue::Controller;
}
template <> constexpr bool namesKind<DeviceKind>(PathValue which)
{
    return which == PathValue::PhysicalDevice || which == PathValue::Spare;
}
template <> constexpr bool namesKind<EnclosureKind>(PathValue which)
{
    return which == PathValue::Enclosure;
}
template <> constexpr bool namesKind<TargetKind>(PathValue which)
{
    return which == PathValue::VirtualDrive || which == PathValue::LogicalDrive;
}
template <> constexpr bool namesKind<DriveGroupKind>(PathValue which)
{
    return which == PathValue::DriveGroup;
}
template <> constexpr bool namesKind<FreeSpaceKind>(PathValue which)
{
    return which == PathValue::FreeSpace;
}
template <> constexpr bool namesKind<ElementKind>(PathValue which)
{
    return which == PathValue::Phy || which == PathValue::Lane || which == PathValue::Connector ||
           which == PathValue::Event;
}

class HUBREX_EXPORT RequestTarget {
public:
    // The braced names, for the maps a target is made from.
    static constexpr const char* SERVER_ID = "{server_id}";
    static constexpr const char* CONTROLLER_ID = "{controller_id}";
    static constexpr const char* PHYSICAL_DEVICE_ID = "{physical_device_id}";
    static constexpr const char* SPARE_ID = "{spare_id}";
    static constexpr const char* ENCLOSURE_ID = "{enclosure_id}";
    static constexpr const char* VIRTUAL_DRIVE_ID = "{virtualdrive_id}";
    static constexpr const char* LOGICAL_DRIVE_ID = "{logicaldrive_id}";
    static constexpr const char* DRIVE_GROUP_ID = "{drivegroup_id}";
    static constexpr const char* FREE_SPACE_ID = "{freespace_id}";

    RequestTarget();
    // Made from the values that matching the route's template gave; also the
    // way a handler is called with values of its own. A name that is no
    // PathValue stays in values() only.
    explicit RequestTarget(const ParameterMap& values);

    // The template values as they came.
    const ParameterMap& values() const { return m_values; }

    // A value, read with its identifier's range (32 bits for one that has
    // none of its own); absent when the template does not have it.
    const PathId& id(PathValue which) const;

    // "{server_id}" as it came: any text (empty when absent).
    const std::string& serverId() const { return m_others[untypedPlace(PathValue::Server)].text(); }
    // The template has "{server_id}" (empty or not).
    bool namesServer() const { return m_others[untypedPlace(PathValue::Server)].present(); }
    // "{controller_id}": a controller index of the command table (16 bits).
    const ControllerId& controller() const { return m_controller; }
    // "{physical_device_id}" and "{spare_id}": a drive's device id (16 bits).
    const DeviceId& physicalDevice() const { return m_physicalDevice; }
    const DeviceId& spare() const { return m_spare; }
    // "{enclosure_id}": an enclosure's device id (16 bits).
    const EnclosureId& enclosure() const { return m_enclosure; }
    // "{virtualdrive_id}" and "{logicaldrive_id}": a target id (8 bits).
    const TargetId& virtualDrive() const { return m_virtualDrive; }
    const TargetId& logicalDrive() const { return m_logicalDrive; }
    // "{drivegroup_id}" and "{freespace_id}" (32 bits).
    const DriveGroupId& driveGroup() const { return m_driveGroup; }
    const FreeSpaceId& freeSpace() const { return m_freeSpace; }
    // "{phy_id}", "{lane_id}", "{connector_id}", "{event_id}" (31 bits).
    const ElementNumber& phy() const { return m_phy; }
    const ElementNumber& lane() const { return m_lane; }
    const ElementNumber& connector() const { return m_connector; }
    const ElementNumber& event() const { return m_event; }
    // The values read as text, as they came (empty when absent).
    const std::string& managedServer() const { return id(PathValue::ManagedServer).text(); }
    const std::string& user() const { return id(PathValue::User).text(); }
    const std::string& actionName() const { return id(PathValue::ActionName).text(); }
    const std::string& eventCode() const { return id(PathValue::EventCode).text(); }
    const std::string& severityCode() const { return id(PathValue::SeverityCode).text(); }

    // "{controller_id}" fits the command table but names no controller of
    // the request's server: every resource answers it as an index out of
    // range. The dispatch marks it (plugins/support/MissingController.h).
    void markControllerMissing();

    // What the caller may see or do, as the dispatch decided it from the
    // route row (CallerAccess.h); neither full nor the monitor's until then.
    const CallerAccess& access() const { return m_access; }
    void decideAccess(const CallerAccess& access) { m_access = access; }

    // The body the route row declares (plugins/support/BodyContract.h); null
    // for a row that declares none. Set by the dispatch.
    const support::BodyContract* declaredBody() const { return m_declaredBody; }
    void declareBody(const support::BodyContract* body) { m_declaredBody = body; }

    // "{server_id}" of the values a route's template gave, as it came, read
    // without making a target of them; null when the template has none.
    static const std::string* serverIdIn(const ParameterMap& values);

    // The braced name of a value and the largest value of its identifier.
    static const char* nameOf(PathValue which);
    static std::uint64_t maximumOf(PathValue which);
    // The value a braced name stands for; false for a name that is none.
    static bool valueNamed(const std::string& name, PathValue& which);

private:
    // The values without a kind: "{server_id}" first, then "{file_id}" and
    // the values after it in PathValue's order (see untypedPlace).
    static constexpr std::size_t UNTYPED_COUNT =
        1 + PATH_VALUE_COUNT - static_cast<std::size_t>(PathValue::File);
    static constexpr std::size_t untypedPlace(PathValue which)
    {
        return which == PathValue::Server
                   ? 0
                   : 1 + static_cast<std::size_t>(which) - static_cast<std::size_t>(PathValue::File);
    }
    static const std::array<PathId, UNTYPED_COUNT>& absentOthers();
    // The typed value `which` names; null for a value without a kind.
    PathId* typed(PathValue which);
    const PathId* typed(PathValue which) const;

    ParameterMap m_values;
    ControllerId m_controller;
    DeviceId m_physicalDevice;
    DeviceId m_spare;
    EnclosureId m_enclosure;
    TargetId m_virtualDrive;
    TargetId m_logicalDrive;
    DriveGroupId m_driveGroup;
    FreeSpaceId m_freeSpace;
    ElementNumber m_phy;
    ElementNumber m_lane;
    ElementNumber m_connector;
    ElementNumber m_event;
    // The values without a kind, at their untypedPlace.
    std::array<PathId, UNTYPED_COUNT> m_others;
    CallerAccess m_access;
    const support::BodyContract* m_declaredBody = nullptr;
};

} // namespace plugins
