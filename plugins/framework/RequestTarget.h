#pragma once

// What a request's path names, read once when the request is dispatched and
// handed to the handler in place of the bare template values:
//
//     Status getFoo(const plugins::RequestTarget& params, const json::Object& request,
//                   json::Object& response)
//     {
//         const PathId& controller = params.controller();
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

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <string>

namespace plugins {

// Template segment (with its braces) -> concrete segment of the request.
using ParameterMap = std::map<std::string, std::string>;

// The largest values of the identifiers of a path.
constexpr std::uint64_t MAX_CONTROLLER_INDEX = 0xFFFF; // the command table's controller index
constexpr std::uint64_t MAX_DEVICE_ID = 0xFFFF;        // a drive's device id
constexpr std::uint64_t MAX_ENCLOSURE_ID = 0xFFFF;     // an enclosure's device id
constexpr std::uint64_t MAX_TARGET_ID = 0xFF;          // a virtual drive's target id
constexpr std::uint64_t MAX_DRIVE_GROUP_ID = 0xFFFFFFFF;
constexpr std::uint64_t MAX_FREE_SPACE_ID = 0xFFFFFFFF;
constexpr std::uint64_t MAX_ELEMENT_NUMBER = 0x7FFFFFFF; // a phy, lane, connector or event number
constexpr std::uint64_t MAX_32_BITS = 0xFFFFFFFF;        // any other numeric value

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

// A decimal identifier of at most `maximum` outside the path (an element URI
// that a request body carries): the rule of the path values. False, with
// `value` untouched, for anything else.
HUBREX_EXPORT bool parseDecimalId(const std::string& text, std::uint32_t maximum, std::uint32_t& value);

class HUBREX_EXPORT RequestTarget {
public:
    static constexpr const char* SERVER_ID = "{server_id}";
    static constexpr const char* CONTROLLER_ID = "{controller_id}";
    static constexpr const char* PHYSICAL_DEVICE_ID = "{physical_device_id}";
    static constexpr const char* SPARE_ID = "{spare_id}";
    static constexpr const char* ENCLOSURE_ID = "{enclosure_id}";
    static constexpr const char* VIRTUAL_DRIVE_ID = "{virtualdrive_id}";
    static constexpr const char* LOGICAL_DRIVE_ID = "{logicaldrive_id}";
    static constexpr const char* DRIVE_GROUP_ID = "{drivegroup_id}";
    static constexpr const char* FREE_SPACE_ID = "{freespace_id}";

    RequestTarget() = default;
    // Made from the values that matching the route's template gave; also the
    // way a handler is called with values of its own.
    RequestTarget(const ParameterMap& values); // implicit: a map literal stands for a target

    // The template values as they came.
    const ParameterMap& values() const { return m_values; }
    // A value by its braced name, as it came; empty when absent.
    const std::string& text(const std::string& name) const;

    // "{server_id}" as it came: any text (empty when absent).
    const std::string& serverId() const { return text(SERVER_ID); }
    // "{controller_id}": a controller index of the command table (16 bits).
    const PathId& controller() const { return id(CONTROLLER_ID); }
    // Any value by its braced name, read with its identifier's range
    // (32 bits for a name that has none of its own).
    const PathId& id(const std::string& name) const;

    // "{controller_id}" fits the command table but names no controller of
    // the request's server: every resource answers it as an index out of
    // range. The dispatch marks it (plugins/support/MissingController.h).
    void markControllerMissing();

    // The largest value of the identifier a braced name stands for.
    static std::uint64_t maximumOf(const std::string& name);

private:
    ParameterMap m_values;
    std::map<std::string, PathId> m_ids;
};

} // namespace plugins
