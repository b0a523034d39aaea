#pragma once

// The ids of a controller and its elements once read: the numbers that the
// controller commands take, each kind a type of its own, so that a drive's
// device id handed where a controller index is expected fails to compile.
//
//     const ids::Controller controller = opened.controllerId;  // read from the path
//     const ids::Device drive(record.get(pdlist::kDeviceId));  // read from a record
//     table.getPhysicalDriveInfo(controller.value(), drive.value(), ...);
//
// A value is made from a number where one comes in (a path value through its
// Id<Kind>, a field of a controller record) and gives its number back where
// one goes out (a command of the controller library, a URI, a document).

#include <cstdint>
#include <ostream>

namespace plugins {

// The largest values of the identifiers of a path.
constexpr std::uint64_t MAX_CONTROLLER_INDEX = 0xFFFF; // the command table's controller index
constexpr std::uint64_t MAX_DEVICE_ID = 0xFFFF;        // a drive's device id
constexpr std::uint64_t MAX_ENCLOSURE_ID = 0xFFFF;     // an enclosure's device id
constexpr std::uint64_t MAX_TARGET_ID = 0xFF;          // a virtual drive's target id
constexpr std::uint64_t MAX_DRIVE_GROUP_ID = 0xFFFFFFFF;
constexpr std::uint64_t MAX_FREE_SPACE_ID = 0xFFFFFFFF;
constexpr std::uint64_t MAX_ELEMENT_NUMBER = 0x7FFFFFFF; // a phy, lane, connector or event number
constexpr std::uint64_t MAX_32_BITS = 0xFFFFFFFF;        // any other numeric value

// The kinds of identifier: the largest value a path names of each, and the
// width its value is held in (the controller index in the library's 32 bits,
// for the resources that read it past 16).
template <std::uint64_t Maximum, class ValueType> struct IdKind {
    static constexpr std::uint64_t maximum = Maximum;
    using Value = ValueType;
};
// Each kind a type of its own, even where two share a range.
struct ControllerKind : IdKind<MAX_CONTROLLER_INDEX, std::uint32_t> {};
struct DeviceKind : IdKind<MAX_DEVICE_ID, std::uint16_t> {};
struct EnclosureKind : IdKind<MAX_ENCLOSURE_ID, std::uint16_t> {};
struct TargetKind : IdKind<MAX_TARGET_ID, std::uint8_t> {};
struct DriveGroupKind : IdKind<MAX_DRIVE_GROUP_ID, std::uint32_t> {};
// A free space's number pairs a drive group's number with its hole's.
struct FreeSpaceKind : IdKind<MAX_FREE_SPACE_ID, std::uint64_t> {};
struct ElementKind : IdKind<MAX_ELEMENT_NUMBER, std::uint32_t> {};
// A hole's index among the free extents of a drive group's array.
struct HoleKind : IdKind<0xFFFF, std::uint16_t> {};

namespace ids {

// One id of a kind. It converts to no other kind and to no number: its
// number is asked for by name.
template <class Kind> class Of {
public:
    using Value = typename Kind::Value;

    constexpr Of() = default;
    constexpr explicit Of(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }

    friend constexpr bool operator==(Of a, Of b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(Of a, Of b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(Of a, Of b) { return a.m_value < b.m_value; }
    // The number, for log lines and test failures.
    friend std::ostream& operator<<(std::ostream& out, Of id) { return out << +id.m_value; }

private:
    Value m_value = 0;
};

using Controller = Of<ControllerKind>; // a controller index of the command table
using Device = Of<DeviceKind>;         // a drive's device id (a physical device or a spare)
using Enclosure = Of<EnclosureKind>;   // an enclosure's device id
using Target = Of<TargetKind>;         // a virtual (logical) drive's target id
using DriveGroup = Of<DriveGroupKind>; // a drive group's number (an array reference)
using FreeSpace = Of<FreeSpaceKind>;   // a free space's number
using Element = Of<ElementKind>;       // a phy, lane, connector or event number
using Hole = Of<HoleKind>;             // a hole (free extent) of a drive group's array

} // namespace ids
} // namespace plugins
