/*
 * Turns the bit fields of a behaviour record into named JSON switches and back, driven by one
 * table. Reading decodes a field by its kind and wraps the value with its allowed values, either
 * for the switches a support record marks or for the fixed basic set. Writing walks a separate
 * order list, looks each name up in the same table and changes the record in place. The rules that
 * check a request body come from that table too, and a change should pass them first, because the
 * writing step reports no error for a value of the wrong type.
 */
#include "plugins/controlleroperations/BehaviorSwitches.h"

#include "plugins/controlleroperations/ModeVocabulary.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyRules.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "json/Elements.h"

namespace plugins {
namespace ctrlops {

using JC = constants::JsonConstants;
namespace ac = drovex::autoconfig;

namespace {

// How a raw field maps to JSON: NEGATED stores 1 for "off", FORCE_LOW_LATENCY is true at exactly
// 1, and SMART is a text instead of a truth value.
enum class Kind { PLAIN, NEGATED, FORCE_LOW_LATENCY, SMART };

struct Switch {
    const char* name;
    drovex::BitField field;
    Kind kind;
    bool basic;            // one of the six the single-mode and fixed forms list
    bool severalModesOnly; // applied only with several behaviour modes
};

// A name added to APPLY_ORDER needs a row here as well, because switchNamed answers an unknown
// name with the first row.
const Switch SWITCHES[] = {
    {JC::ENABLE_SES_MANAGEMENT, ac::kDisableSesManagement, Kind::NEGATED, true, false},
    {JC::ENABLE_AUTO_SECURE, ac::kAutoSecureSed, Kind::PLAIN, true, false},
    {JC::ENABLE_LOW_LATENCY_DRAM, ac::kLowLatencyBadBbu, Kind::PLAIN, true, false},
    {JC::ENABLE_FORCE_LOW_LATENCY, ac::kLowLatencyOptions, Kind::FORCE_LOW_LATENCY, false, false},
    {JC::ENABLE_ERROR_RECOVERY, ac::kDisableErrorRecovery, Kind::NEGATED, true, false},
    {JC::ENABLE_FAIL_ON_ERROR, ac::kDisableFailOnError, Kind::NEGATED, true, false},
    {JC::ENABLE_PINNED_CACHE_ALLOWED, ac::kDisablePinnedCache, Kind::NEGATED, true, false},
    {JC::ENABLE_MULTIPATH, ac::kExposeMultipath, Kind::PLAIN, false, true},
    {JC::ENABLE_XCOPY, ac::kSupportXCopy, Kind::PLAIN, false, true},
    {JC::ENABLE_MULTIINIT_SUPPORT, ac::kMultiInitSupport, Kind::PLAIN, false, false},
    {JC::SMART_MODE, ac::kSmartMode, Kind::SMART, false, false},
};

// The application order of a change: auto-secure before SES management.
const char* const APPLY_ORDER[] = {JC::ENABLE_AUTO_SECURE,
                                   JC::ENABLE_SES_MANAGEMENT,
                                   JC::ENABLE_FORCE_LOW_LATENCY,
                                   JC::ENABLE_LOW_LATENCY_DRAM,
                                   JC::ENABLE_ERROR_RECOVERY,
                                   JC::ENABLE_FAIL_ON_ERROR,
                                   JC::ENABLE_PINNED_CACHE_ALLOWED,
                                   JC::ENABLE_MULTIPATH,
                                   JC::ENABLE_XCOPY,
                                   JC::ENABLE_MULTIINIT_SUPPORT,
                                   JC::SMART_MODE};

// The value and its allowed values: the member's own pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object member(const json::UnknownElement& value, const json::Array& allowed)
{
    json::Object m;
    m[JC::DEFAULT] = value;
    m[JC::ALLOWED] = allowed;
    return m;
}

json::UnknownElement valueOf(const Switch& s, const std::vector<std::uint8_t>& record)
{
    const drovex::ConstRecord r(record.data(), record.size());
    // The raw number is read before the kind is applied: a raw 1 becomes false for NEGATED and
    // true for PLAIN, while a raw 2 in the force-low-latency field becomes false.
    const std::uint64_t field = r.get(s.field);
    switch (s.kind) {
    case Kind::NEGATED:
        return json::Boolean(field == 0);
    case Kind::FORCE_LOW_LATENCY:
        return json::Boolean(field == 1);
    case Kind::SMART:
        // The text helper gets the whole record and not the field read above.
        return json::String(smartModeText(record));
    case Kind::PLAIN:
    default:
        return json::Boolean(field != 0);
    }
}

json::Array allowedOf(const Switch& s)
{
    return s.kind == Kind::SMART
               ? model::texts({JC::VALUE_DEFAULT, JC::DISABLED_U, JC::SMART_MODE_UNIT_ATTENTION,
                               JC::SMART_MODE_RECOVERED_ERROR})
               : model::flags({true, false});
}

const Switch& switchNamed(const char* name)
{
    for (const Switch& s : SWITCHES) {
        // Compares contents, since two equal names need not share one pointer.
        if (std::string(s.name) == name) {
            return s;
        }
    }
    // Not reached from applySwitches, as each name in APPLY_ORDER has a row in the table.
    return SWITCHES[0];
}

} // namespace

// The supported switches and their values: two reads of the same controller,.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object supportedSwitches(const std::vector<std::uint8_t>& supported,
                               const std::vector<std::uint8_t>& values)
{
    const drovex::ConstRecord r(supported.data(), supported.size());
    json::Object switches;
    for (const Switch& s : SWITCHES) {
        // `supported` acts as a mask, so its raw field is tested without negation even for NEGATED
        // switches; the value shown comes from `values`.
        if (r.get(s.field) != 0) {
            switches[s.name] = member(valueOf(s, values), allowedOf(s));
        }
    }
    return switches;
}

json::Object basicSwitches(const std::vector<std::uint8_t>& record, bool changeable)
{
    json::Object switches;
    for (const Switch& s : SWITCHES) {
        if (s.basic) {
            // In the fixed form the record is not read at all, and each basic switch shows false
            // with false as its sole choice.
            switches[s.name] = changeable ? member(valueOf(s, record), allowedOf(s))
                                          : member(json::Boolean(false), model::flags({false}));
        }
    }
    return switches;
}

std::vector<support::MemberRule> switchRules(const std::string& path)
{
    // Path "a.b" and switch "x" give "a.b.x"; an empty path gives plain "x" without a leading dot.
    const std::string below = path.empty() ? path : path + ".";
    std::vector<support::MemberRule> made;
    // The closed-object rule needs a path to name, so for an empty path the list holds just the
    // kind rules of the switches.
    if (!path.empty()) {
        made.push_back(support::closed(support::object(path)));
    }
    for (const Switch& s : SWITCHES) {
        made.push_back(s.kind == Kind::SMART
                           ? support::oneOf(below + s.name,
                                            {JC::VALUE_DEFAULT, JC::DISABLED_U, JC::SMART_MODE_UNIT_ATTENTION,
                                             JC::SMART_MODE_RECOVERED_ERROR})
                           : support::boolean(below + s.name));
    }
    return made;
}

bool switchesKeepTheirKinds(const json::Object& members)
{
    // Built on the first call and shared by later ones; the initialization of a local static is
    // thread-safe.
    static const std::vector<support::MemberRule> rules = switchRules(std::string());
    return support::followsRules(members, rules);
}

void applySwitches(const json::Object& members, bool severalModes, std::vector<std::uint8_t>& record)
{
    const drovex::MutableRecord r(record.data(), record.size());
    for (const char* name : APPLY_ORDER) {
        const Switch& s = switchNamed(name);
        auto found = members.Find(name);
        // A switch missing from the request keeps the bits the caller brought in, so `record`
        // should arrive holding the current settings. A switch for several modes is passed over
        // silently in single mode.
        if (found == members.end() || (s.severalModesOnly && !severalModes)) {
            continue;
        }
        if (s.kind == Kind::SMART) {
            const std::string text = found->element.Is<json::String>()
                                         ? found->element.CastTo<json::String>().Value()
                                         : std::string();
            r.set(s.field, static_cast<std::uint64_t>(smartModeValue(text)));
            continue;
        }
        const bool on = found->element.Is<json::Boolean>() && found->element.CastTo<json::Boolean>().Value();
        // For a NEGATED switch true stores 0 and false stores 1. A member that is no Boolean
        // counts as off, which for a NEGATED switch also stores 1.
        r.set(s.field, s.kind == Kind::NEGATED ? (on ? 0u : 1u) : (on ? 1u : 0u));
    }
}

} // namespace ctrlops
} // namespace plugins
