/*
 * Turns the parameters of an alert event into display texts and joins such texts with their labels
 * into a message. getEventArgsLocFormat passes the event's kind to appendTexts, which finds the
 * kind's row in a table, checks the parameter count and runs the row's steps in order. Coded
 * values go from number to resource key to the text the key-value table holds for it. Kinds that
 * report changed drive properties compare two records field by field and write a "before" and an
 * "after" text. The policy given at construction sets the minimum count of kind 1 and what the
 * caller's array keeps when a conversion fails.
 */
#include "plugins/model/AlertArgumentFormatter.h"

#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace plugins {

namespace model {

namespace {

// Pairs a coded value with the resource key of its text; 64 bits wide, so signed and unsigned
// 32-bit values both compare unchanged.
struct KeyOf {
    std::int64_t value;
    const char* key;
};

// A resource key, looked up like the others, for state, type and key codes that have no entry.
const char* const UNKNOWN_TEXT = "UNKNOWN_TEXT";
// The kind's name is appended to it, so a bad count for kind 7 logs "... BK_EVT_ARGS_LD_PROG".
const char* const COUNT_MESSAGE = "Invalid parameter count received - BK_EVT_ARGS_";

// The key of a value; `fallback` (may be null) for any other value.
const char* keyOf(std::initializer_list<KeyOf> keys, std::int64_t value, const char* fallback)
{
    // A linear search in which the first match wins.
    for (const KeyOf& entry : keys) {
        if (entry.value == value) {
            return entry.key;
        }
    }
    return fallback;
}

// A number truncated toward zero to a signed 32-bit integer (held at its limits).
std::int32_t toInt32(double value)
{
    // Tested first because NaN fails both range comparisons and would reach the cast.
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // The limits are applied before the cast, since converting a double outside the range of the
    // integer is undefined. -2.7 gives -2, and 3e10 gives 2147483647.
    if (truncated <= std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (truncated >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(truncated);
}

// Expects a string element at an index that exists; the count check in appendTexts and the
// conditions of a step settle the index.
const std::string& stringAt(const json::Array& parameters, std::size_t index)
{
    return static_cast<const json::String&>(parameters[index]).Value();
}

// The counterpart of stringAt for number elements.
double numberAt(const json::Array& parameters, std::size_t index)
{
    return static_cast<const json::Number&>(parameters[index]).Value();
}

// A member read with converting access on a copy: missing or of another
// type, it reads as an empty value.
template <class T> T convertedMember(const json::Object& object, const char* name)
{
    // Stays as it is when the member is missing, and the conversion below then makes the empty
    // value.
    json::UnknownElement element;
    const auto found = object.Find(name);
    if (found != object.end()) {
        element = found->element;
    }
    return element.ConvertTo<T>();
}

// --- The argument kinds ---

enum class Op {
    S,
    N,
    LD_STATE,
    PD_STATE,
    POWER_STATE,
    DEVICE_TYPE,
    KEY_TYPE,
    MODE,
    // Reads an object element through getDateStandardFormat.
    DATE,
    // Joins elements 0 and 1 into one text, whatever the step's index says.
    CDB_SENSE,
    // Reads elements 0 to 2 and adds three texts, so one step serves the whole kind.
    LD_PROPERTIES
};

// One instruction of a kind: what to make and from which parameter. Both conditions are checked
// before the element is read.
struct Step {
    Op op;
    std::size_t index;
    // Made only when the array holds exactly this many elements (0: always).
    std::size_t onlyWhenSize;
    // Made only when the element exists.
    bool ifPresent;
};

// A row of the table: the count its parameters must have and the steps that turn them into texts.
struct Kind {
    int kind;
    const char* name;  // after "BK_EVT_ARGS_" in the count message
    std::size_t count; // 0 for kind 1, whose minimum is the policy's
    // True: `count` is a minimum. False: the size must equal it.
    bool atLeast;
    std::vector<Step> steps;
};

// These four helpers keep the table rows short. s(2, 3) makes a text of element 2 only when there
// are exactly three parameters.
Step s(std::size_t i, std::size_t onlyWhenSize = 0)
{
    return {Op::S, i, onlyWhenSize, false};
}
Step sIfPresent(std::size_t i)
{
    return {Op::S, i, 0, true};
}
Step n(std::size_t i)
{
    return {Op::N, i, 0, false};
}
Step op(Op which, std::size_t i)
{
    return {which, i, 0, false};
}

const char* const LD_PROP_NAME = "LD_PROP / BK_EVT_ARGS_LD_PROP_PS";

// Built on the first call and constant afterwards, so the row pointers kindOf gives out stay
// valid. A kind without a row, such as 42, is answered by appendTexts as an unknown kind. A new
// row must keep its step indexes below its count or put a condition on them.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> table = {
        // Three parameters pass the count: the sense data (3) is then absent.
        {1, "CDB_SENSE", 0, true, {op(Op::CDB_SENSE, 0), s(2), sIfPresent(3), s(4, 5)}},
        {2, "LD", 1, false, {s(0)}},
        {3, "LD_COUNT", 2, false, {n(0), n(1)}},
        {4, "LD_LBA", 2, false, {n(0), s(1)}},
        {5, "LD_OWNER", 3, false, {n(0), n(1), n(2)}},
        {6, "LD_LBA_PD_LBA", 4, false, {n(0), s(1), s(2), s(3)}},
        {7, "LD_PROG", 3, false, {n(0), n(1), n(2)}},
        {8, "LD_STATE", 3, false, {n(0), op(Op::LD_STATE, 1), op(Op::LD_STATE, 2)}},
        {9, "LD_STRIP", 2, false, {n(0), s(1)}},
        {10, "PD", 1, false, {s(0)}},
        {11, "PD_ERR", 2, true, {s(0), n(1), s(2, 3)}},
        {12, "PD_LBA", 2, false, {s(0), s(1)}},
        {13, "PD_LBA_LD", 3, false, {s(0), s(1), n(2)}},
        {14, "PD_PROG", 3, false, {s(0), n(1), n(2)}},
        {15, "PD_STATE", 3, false, {s(0), op(Op::PD_STATE, 1), op(Op::PD_STATE, 2)}},
        {16, "PCI", 4, false, {s(0), s(1), s(2), s(3)}},
        {17, "RATE", 1, false, {n(0)}},
        {18, "STR", 1, false, {s(0)}},
        {19, "TIME", 2, false, {s(0), n(1)}},
        {20, "ECC", 3, false, {n(0), n(1), s(2)}},
        {21, LD_PROP_NAME, 3, false, {op(Op::LD_PROPERTIES, 0)}},
        {22, "PD_SPARE", 1, false, {s(0)}},
        {23, "PD_INDEX", 2, false, {s(0), n(1)}},
        {24, "DIAG_PASS", 2, false, {s(0), n(1)}},
        {25, "DIAG_FAIL", 5, false, {s(0), n(1), n(2), n(3), n(4)}},
        {26, "PD_LBA_LBA", 3, false, {s(0), s(1), s(2)}},
        {27, "PORT_PHY", 2, false, {n(0), n(1)}},
        {28, "PD_MISSING", 3, false, {s(0), n(1), n(2)}},
        {29, "PD_ADDRESS", 2, false, {op(Op::DEVICE_TYPE, 0), s(1)}},
        {30, "BITMAP", 1, false, {s(0)}},
        {31, "CONNECTOR", 1, false, {s(0)}},
        {32, "PD_PD", 2, false, {s(0), s(1)}},
        {33, "PD_FRU", 2, false, {s(0), s(1)}},
        {34, "PD_PATHINFO", 2, true, {s(0), n(1), s(2, 3)}},
        {35, "PD_POWER_STATE", 3, false, {s(0), op(Op::POWER_STATE, 1), op(Op::POWER_STATE, 2)}},
        {36, "GENERIC", 1, false, {s(0)}},
        {37, "KEYINFO", 3, false, {op(Op::KEY_TYPE, 0), s(1), n(2)}},
        {38, "LD_LD", 2, false, {n(0), n(1)}},
        {39, "LD_PIT", 2, false, {n(0), op(Op::DATE, 1)}},
        {40, "LD_VIEW", 3, false, {n(0), op(Op::DATE, 1), op(Op::DATE, 2)}},
        {41, "LD_SNAP_PROG", 3, false, {n(0), op(Op::DATE, 1), s(2)}},
        {43, LD_PROP_NAME, 3, false, {op(Op::LD_PROPERTIES, 0)}},
        {44, "PD_TEMP", 2, false, {s(0), n(1)}},
        {45, "PD_LIFE", 4, false, {s(0), n(1), n(2), n(3)}},
        {46, "MODE", 1, false, {op(Op::MODE, 0)}},
        {52, "SUPERCAP", 9, false, {n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8)}},
        {53, "PD_INQ", 5, false, {s(0), s(1), s(2), s(3), s(4)}},
    };
    return table;
}

// Null for a kind the table lacks.
const Kind* kindOf(int kind)
{
    for (const Kind& row : kinds()) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

// --- The comparers ---

struct Field {
    std::uint32_t mask; // 0: the whole value
    const char* label;
    // The list only refers to its array. The constants below are brace-initialised at namespace
    // scope, so their arrays live as long as they do; a Field copied out of a local one would be
    // left with a dead array.
    std::initializer_list<KeyOf> keys;
};

// 0x0C covers the two read bits. A policy of 0x05 is masked to 0x04 and reads as
// ALWAYS_READ_AHEAD, while 0x0D is masked to 0x0C and reads as ADAPTIVE_READ_AHEAD.
const Field DEFAULT_READ = {
    0x0C,
    "DEFAULT_READ_POLICY",
    {{0x00, "NO_READ_AHEAD"}, {0x0C, "ADAPTIVE_READ_AHEAD"}, {0x04, "ALWAYS_READ_AHEAD"}}};
const Field CURRENT_READ = {
    0x0C,
    "CURRENT_READ_POLICY",
    {{0x00, "NO_READ_AHEAD"}, {0x0C, "ADAPTIVE_READ_AHEAD"}, {0x04, "ALWAYS_READ_AHEAD"}}};
// The mask takes in bit 0x10, which the current policy's field leaves out.
const Field DEFAULT_WRITE = {0x11,
                             "DEFAULT_WRITE_POLICY",
                             {{0x00, "WRITE_THROUGH"},
                              {0x01, "WRITE_BACK"},
                              {0x10, "WRITE_BACK_FAIL_MIS"},
                              {0x11, "WRITE_BACK_FAIL_MIS"}}};
// Looks at bit 0x01 alone: a change from 0x01 to 0x11 is a difference for the default policy but
// not here.
const Field CURRENT_WRITE = {0x01, "CURRENT_WRITE_POLICY", {{0x00, "WRITE_THROUGH"}, {0x01, "WRITE_BACK"}}};
const Field DEFAULT_IO = {0x60, "DEFAULT_IO_POLICY", {{0x00, "DIRECT_IO"}, {0x60, "CACHED_IO"}}};
const Field CURRENT_IO = {0x60, "CURRENT_IO_POLICY", {{0x00, "DIRECT_IO"}, {0x60, "CACHED_IO"}}};
const Field ACCESS = {0, "ACCESS_POLICY", {{0, "READ_WRITE"}, {2, "READ_ONLY"}, {3, "BLOCKED"}}};
const Field DISK_CACHE = {0, "DISK_CACHE_POLICY", {{0, "UNCHANGED"}, {1, "ENABLE"}, {2, "DISABLE"}}};
// Used on the member "noBGI", a negative flag, hence 0 is ENABLED.
const Field BGI = {0, "BGI", {{0, "ENABLED"}, {1, "DISABLED"}}};
const Field AUTO_SNAPSHOT = {0, "AUTO_SNAP_SHOT", {{0, "DISABLED"}, {1, "ENABLED"}}};
// Also negative: its member is "disableAutoDeleteOldestPIT", so 0 means the deletion is enabled.
const Field AUTO_DELETE_PIT = {0, "AUTO_DELETE_OLD_PIT", {{0, "ENABLED"}, {1, "DISABLED"}}};
const Field HAVD = {0, "VD_ACCESS_STATE", {{0, "SHARED"}, {1, "EXCLUSIVE"}}};

} // namespace

// Kind 1 passes with three parameters, and texts made before an exception stay in the caller's
// array.
AlertArgumentPolicy AlertArgumentPolicy::localization()
{
    return {3, true};
}

// Kind 1 needs four parameters, so the sense data is present, and the caller's array is filled
// only after the last text has been made.
AlertArgumentPolicy AlertArgumentPolicy::description()
{
    return {4, false};
}

// `table` may be null, in which case text() gives back the keys themselves. It is held by pointer
// and has to stay alive while the formatter is in use.
AlertArgumentFormatter::AlertArgumentFormatter(const utils::KeyValueParser* table, AlertArgumentPolicy policy)
    : m_table(table), m_policy(policy)
{
}

std::string AlertArgumentFormatter::text(const std::string& key) const
{
    if (m_table == nullptr) {
        utils::formatted_log_t(utils::WARNING, "Cann't find value for key: %1%") % key;
        return key;
    }
    return m_table->get_resource_key_value(key);
}

// The controller id follows the "ctrlId" text with no space between, and the head ends in a space
// so that labels can follow directly. Missing members read as empty, which leaves just the id and
// the spaces.
std::string AlertArgumentFormatter::alertHead(const json::Object& entry, const std::string& controllerId)
{
    return convertedMember<json::String>(entry, "ctrlId").Value() + controllerId + " " +
           convertedMember<json::String>(entry, "description").Value() + " ";
}

// Pairs labels and texts by position. Labels "A" and "B" with the single text "1" give the head
// followed by "A 1 B "; texts beyond the last label are not shown.
std::string AlertArgumentFormatter::alertMessage(const json::Object& entry, const std::string& controllerId,
                                                 const json::Array& texts)
{
    std::string message = alertHead(entry, controllerId);
    const json::Array labels = convertedMember<json::Array>(entry, "parameters");
    for (std::size_t i = 0; i < labels.Size(); ++i) {
        // Converted on a copy, so the array keeps its own element.
        json::UnknownElement label = labels[i];
        message += label.ConvertTo<json::String>().Value() + " ";
        if (i < texts.Size()) {
            json::UnknownElement text = texts[i];
            message += text.ConvertTo<json::String>().Value() + " ";
        }
    }
    return message;
}

std::string AlertArgumentFormatter::numberText(double value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the global
    // locale is. With the default format 3.0 reads "3" and 0.5 reads "0.5".
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

namespace {

// The text of the value's key, `suffix` after it; empty without a key.
std::string valueText(const AlertArgumentFormatter& formatter, std::initializer_list<KeyOf> keys,
                      // The fallback and the suffix: constants of each caller.
                      // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                      std::int64_t value, const char* fallback, const char* suffix = "")
{
    // The suffix follows the fallback's text too; without a key there is neither text nor suffix.
    const char* key = keyOf(keys, value, fallback);
    return key == nullptr ? std::string() : formatter.text(key) + suffix;
}

// Writes one field's difference: the label and the old value to `a`, the label and the new value
// to `b`. Policies 0x05 and 0x0D differ under the read mask, so both streams get a read entry;
// under the write mask both are 0x01, and nothing is written.
void compare(const AlertArgumentFormatter& formatter, const Field& field, std::uint32_t first,
             // The two streams the comparison writes, in the order of its fields.
             // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
             std::uint32_t second, std::stringstream* a, std::stringstream* b)
{
    const std::uint32_t left = field.mask == 0 ? first : (first & field.mask);
    const std::uint32_t right = field.mask == 0 ? second : (second & field.mask);
    // Compared after masking, so a change in bits of another field does not show up under this
    // label.
    if (left == right) {
        return;
    }
    const std::string label = formatter.text(field.label);
    *a << label << ": ";
    *b << label << ": ";
    // A value without a key, such as 0x08 under the read mask, leaves the label with nothing after
    // it.
    if (const char* key = keyOf(field.keys, left, nullptr)) {
        *a << formatter.text(key) << "; ";
    }
    if (const char* key = keyOf(field.keys, right, nullptr)) {
        *b << formatter.text(key) << "; ";
    }
}

} // namespace

// The codes are matched whole, so a combination such as 3 gives an empty text.
std::string AlertArgumentFormatter::getControllerMode(std::uint32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(*this,
                     {{0, "UNDEFINED"},
                      {1, "RAID_PERSONALITY"},
                      {2, "HBA_PERSONALITY"},
                      {4, "SDS_PERSONALITY"},
                      {8, "JBOD_PERSONALITY"}},
                     value, nullptr);
}

// A state outside 0 to 3 gives an empty text, unlike getPDStateLocFormat, which has a fallback.
std::string AlertArgumentFormatter::getLDStateLocFormat(std::uint32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(*this,
                     {{0, "LD_STATE_OFFLINE"},
                      {1, "LD_STATE_PART_DEGRADED"},
                      {2, "LD_STATE_DEGRADED"},
                      {3, "LD_STATE_OPTIMAL"}},
                     value, nullptr);
}

// The text ends in "; ", the fallback's included. A negative parameter arrives here as a large
// unsigned number (-1 as 4294967295), matches no entry and gets the fallback.
std::string AlertArgumentFormatter::getPDStateLocFormat(std::uint32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(*this,
                     {{0x00, "PD_STATE_UNCONFIGURED_GOOD"},
                      {0x01, "PD_STATE_UNCONFIGURED_BAD"},
                      {0x02, "PD_STATE_HOT_SPARE"},
                      {0x10, "PD_STATE_OFFLINE"},
                      {0x11, "PD_STATE_FAILED"},
                      {0x14, "PD_STATE_REBUILD"},
                      {0x18, "PD_STATE_ONLINE"},
                      {0x20, "PD_STATE_COPYBACK"},
                      {0x40, "PD_STATE_SYSTEM"},
                      {0x80, "PD_STATE_SHIELD_UNCONFIGURED"},
                      {0x82, "PD_STATE_SHIELD_HOT_SPARE"},
                      {0x90, "PD_STATE_SHIELD_CONFIGURED"}},
                     value, UNKNOWN_TEXT, "; ");
}

// Same ending and fallback as the physical-drive states, but the value stays signed.
std::string AlertArgumentFormatter::getPowerStateLocFormat(std::int32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(*this,
                     {{0, "POWER_STATE_ACTIVE"}, {1, "POWER_STATE_STOP"}, {255, "POWER_STATE_TRANSITIONING"}},
                     value, UNKNOWN_TEXT, "; ");
}

// Falls back to UNKNOWN_TEXT as well, with no "; " after it.
std::string AlertArgumentFormatter::getDevicetypeLocFormat(std::uint32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(
        *this,
        {{0, "DEV_DISK_TEXT"}, {1, "DEV_TAPE_TEXT"}, {5, "DEV_CDROM_TEXT"}, {13, "DEV_ENCLOSURE_TEXT"}},
        value, UNKNOWN_TEXT);
}

std::string AlertArgumentFormatter::getKeyTypeLocFormat(std::int32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(*this, {{1, "UNLOCKED"}, {2, "NEW_KEY"}, {3, "RE_KEY"}}, value, UNKNOWN_TEXT);
}

// A value outside 0 to 5 gives an empty text.
std::string AlertArgumentFormatter::getAutoConfigOption(std::uint32_t value) const
{
    LOG_FUNCTION_ENTRY();
    return valueText(*this,
                     {{0, "USER_CONFIGURABLE"},
                      {1, "SINGLE_SSC_R0"},
                      {2, "SINGLE_NONSSC_R0"},
                      {3, "SSC_NONSSC_R0"},
                      {4, "R0_ALL_PDS"},
                      {5, "EPD"}},
                     value, nullptr);
}

// Day, month and year joined by "-", then the time joined by ":". Numbers are not padded: hour 9,
// minute 7, second 2 read "9:7:2".
std::string AlertArgumentFormatter::getDateStandardFormat(const json::Object& time)
{
    LOG_FUNCTION_ENTRY();
    // The reads below use non-const access, so they work on a copy and the parameter stays as it
    // was.
    json::Object copy = time;
    json::Object& date = copy["date"];
    auto part = [&date](const char* name) {
        return std::to_string(toInt32(static_cast<json::Number&>(date[name]).Value()));
    };
    return part("day") + "-" + part("month") + "-" + part("year") + " " + part("hour") + ":" +
           part("minute") + ":" + part("second");
}

// Defines one comparer method: it logs its entry under the method's name and runs compare() with
// its Field. The methods must keep this one signature, because appendPropertyChanges calls them
// through a single pointer type.
#define ORVIK_ALERT_COMPARER(method, field)                                                                  \
    void AlertArgumentFormatter::method(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b)     \
        const                                                                                                \
    {                                                                                                        \
        utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::AlertLocalization::" #method);               \
        compare(*this, field, first, second, a, b);                                                          \
    }
ORVIK_ALERT_COMPARER(checkDefaultReadCachePolicy, DEFAULT_READ)
ORVIK_ALERT_COMPARER(checkDefaultWriteCachePolicy, DEFAULT_WRITE)
ORVIK_ALERT_COMPARER(checkDefaultIoCachePolicy, DEFAULT_IO)
ORVIK_ALERT_COMPARER(checkCurrentReadCachePolicy, CURRENT_READ)
ORVIK_ALERT_COMPARER(checkCurrentWriteCachePolicy, CURRENT_WRITE)
ORVIK_ALERT_COMPARER(checkCurrentIoCachePolicy, CURRENT_IO)
ORVIK_ALERT_COMPARER(checkAccessPolicy, ACCESS)
ORVIK_ALERT_COMPARER(checkDiskCachePolicy, DISK_CACHE)
ORVIK_ALERT_COMPARER(checkBgi, BGI)
ORVIK_ALERT_COMPARER(checkAutoSnapshot, AUTO_SNAPSHOT)
ORVIK_ALERT_COMPARER(checkDisableAutoDeleteOldestPIT, AUTO_DELETE_PIT)
ORVIK_ALERT_COMPARER(checkHAVDPolicy, HAVD)
#undef ORVIK_ALERT_COMPARER

void AlertArgumentFormatter::getEventArgsLocFormat(int kind, const json::Array& parameters,
                                                   json::Array& texts) const
{
    LOG_FUNCTION_ENTRY();
    // Here the texts go straight into the caller's array, so an exception halfway leaves the
    // earlier ones there.
    if (m_policy.keepTextsOnFailure) {
        appendTexts(kind, parameters, texts);
        return;
    }
    // Here they are collected aside first; an exception leaves `texts` untouched, because the
    // copying below is not reached.
    json::Array made;
    appendTexts(kind, parameters, made);
    for (const json::UnknownElement& text : static_cast<const json::Array&>(made)) {
        texts.Insert(text);
    }
}

// Adds the texts of one event in the order of the row's steps. An unknown kind or a wrong count is
// logged and adds nothing, and the caller gets no other sign of it.
void AlertArgumentFormatter::appendTexts(int kind, const json::Array& parameters, json::Array& texts) const
{
    // 1. Kind 0: no arguments.
    if (kind == 0) {
        return;
    }
    // 4. Unknown kinds.
    const Kind* row = kindOf(kind);
    // Has to come before the count check, which reads the row.
    if (row == nullptr) {
        utils::formatted_log_t(utils::CRITICAL, "Invalid event argument type");
        return;
    }
    // 2. The count.
    const std::size_t size = parameters.Size();
    // The row of kind 1 holds 0 as its count; the minimum comes from the policy, 3 or 4 with the
    // two policies made above.
    const std::size_t count = kind == 1 ? m_policy.cdbSenseMinimumCount : row->count;
    // True means refused. Kind 11 (at least 2) refuses one parameter and accepts four; kind 7
    // (exactly 3) refuses four.
    if (row->atLeast ? size < count : size != count) {
        utils::formatted_log_t(utils::CRITICAL, "%1%%2%") % COUNT_MESSAGE % row->name;
        return;
    }
    // 3. The texts, each element read when its text is made.
    auto append = [&texts](const std::string& text) { texts.Insert(json::String(text)); };
    for (const Step& step : row->steps) {
        // Steps whose condition fails are passed over without a placeholder, so later texts move
        // up. Kind 11 with four parameters gives two texts, since its third step wants exactly
        // three.
        if ((step.onlyWhenSize != 0 && size != step.onlyWhenSize) || (step.ifPresent && step.index >= size)) {
            continue;
        }
        switch (step.op) {
        case Op::S:
            append(stringAt(parameters, step.index));
            break;
        case Op::N:
            // Formatted as a double, so a fraction is kept; the coded values below are cut to an
            // integer first.
            append(numberText(numberAt(parameters, step.index)));
            break;
        case Op::LD_STATE:
            append(
                getLDStateLocFormat(static_cast<std::uint32_t>(toInt32(numberAt(parameters, step.index)))));
            break;
        case Op::PD_STATE:
            append(
                getPDStateLocFormat(static_cast<std::uint32_t>(toInt32(numberAt(parameters, step.index)))));
            break;
        case Op::POWER_STATE:
            append(getPowerStateLocFormat(toInt32(numberAt(parameters, step.index))));
            break;
        case Op::DEVICE_TYPE:
            append(getDevicetypeLocFormat(
                static_cast<std::uint32_t>(toInt32(numberAt(parameters, step.index)))));
            break;
        case Op::KEY_TYPE:
            append(getKeyTypeLocFormat(toInt32(numberAt(parameters, step.index))));
            break;
        case Op::MODE:
            append(getControllerMode(static_cast<std::uint32_t>(toInt32(numberAt(parameters, step.index)))));
            break;
        case Op::DATE:
            append(getDateStandardFormat(static_cast<const json::Object&>(parameters[step.index])));
            break;
        case Op::CDB_SENSE: {
            const std::string drive = stringAt(parameters, 0);
            const std::int32_t code = toInt32(numberAt(parameters, 1));
            // The code itself is the resource key, and a code below 1 uses key "0". Code 6 gives
            // the drive's text, " - " and the text of key "6".
            append(drive + " - " + text(code >= 1 ? std::to_string(code) : std::string("0")));
            break;
        }
        case Op::LD_PROPERTIES:
            // Inserts its texts into the array itself, so `append` is not used here.
            appendPropertyChanges(parameters, texts);
            break;
        }
    }
}

// Adds three texts: the number in element 0, then the old and the new values of the properties
// that differ between elements 1 and 2. The last two are inserted even when nothing differs, as
// empty texts, so the number of texts stays fixed.
void AlertArgumentFormatter::appendPropertyChanges(const json::Array& parameters, json::Array& texts) const
{
    // 1.
    texts.Insert(json::String(numberText(numberAt(parameters, 0))));
    // Copies, since the member reads below use non-const access.
    json::Object previous = static_cast<const json::Object&>(parameters[1]);
    json::Object next = static_cast<const json::Object&>(parameters[2]);
    Stream first;
    Stream second;
    // 2.
    const std::string previousName = static_cast<json::String&>(previous["name"]).Value();
    const std::string nextName = static_cast<json::String&>(next["name"]).Value();
    // A changed name goes first and has no label: "a" renamed to "b" starts the two texts with
    // "a;" and "b;".
    if (previousName != nextName) {
        first << previousName << ";";
        second << nextName << ";";
    }
    // 3.
    using Comparer = void (AlertArgumentFormatter::*)(std::uint32_t, std::uint32_t, Stream*, Stream*) const;
    // Ties each numeric member to the comparers of the fields packed in it; a cache policy holds
    // three. The order of the rows is the order of the entries in both texts, and a new property
    // needs a row here and a comparer with its Field.
    const struct {
        const char* member;
        std::vector<Comparer> comparers;
    } members[] = {
        {"defaultCachePolicy",
         {&AlertArgumentFormatter::checkDefaultReadCachePolicy,
          &AlertArgumentFormatter::checkDefaultWriteCachePolicy,
          &AlertArgumentFormatter::checkDefaultIoCachePolicy}},
        {"accessPolicy", {&AlertArgumentFormatter::checkAccessPolicy}},
        {"diskCachePolicy", {&AlertArgumentFormatter::checkDiskCachePolicy}},
        {"currentCachePolicy",
         {&AlertArgumentFormatter::checkCurrentReadCachePolicy,
          &AlertArgumentFormatter::checkCurrentWriteCachePolicy,
          &AlertArgumentFormatter::checkCurrentIoCachePolicy}},
        {"noBGI", {&AlertArgumentFormatter::checkBgi}},
        {"autoSnapshot", {&AlertArgumentFormatter::checkAutoSnapshot}},
        {"disableAutoDeleteOldestPIT", {&AlertArgumentFormatter::checkDisableAutoDeleteOldestPIT}},
        {"exclusiveAccess", {&AlertArgumentFormatter::checkHAVDPolicy}},
    };
    for (const auto& member : members) {
        const std::int32_t left = toInt32(static_cast<json::Number&>(previous[member.member]).Value());
        const std::int32_t right = toInt32(static_cast<json::Number&>(next[member.member]).Value());
        // With equal values no masked field can differ, so the comparers and their entry logs are
        // skipped.
        if (left == right) {
            continue;
        }
        // Each comparer gets both whole values and masks out its own field, so one changed policy
        // may add up to three entries.
        for (Comparer comparer : member.comparers) {
            (this->*comparer)(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right), &first,
                              &second);
        }
    }
    // 4.
    texts.Insert(json::String(first.str()));
    texts.Insert(json::String(second.str()));
}

} // namespace model
} // namespace plugins
