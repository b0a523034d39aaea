/*
 * Turns a received alert indication into the fixed-size event record and decides whether its
 * sender is admitted. The conversion reads properties through small helpers that answer null,
 * false or 0 for missing or malformed text, so a bad property leaves zero in its field and raises
 * no error. originatingHost reads the host out of a filter name built the way subscriptionName
 * builds it, and the gate admits a sender only when it matches such a named host. The gate's set
 * of hosts is shared state, and each access to it holds the mutex.
 */
#include "cim/OstrelIndications.h"

#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace ostrel {

namespace {

const char* const ALERT_CLASS = "Quorin_AlertIndication";
const char* const HOST_SEPARATOR = "_ORVIK_";
const std::size_t FILTER_NAME_ROOM = 99;
const std::time_t EPOCH_2000 = 946684800; // 2000-01-01 00:00:00 UTC

namespace notice = drovex::eventnotice;
namespace detail = drovex::eventdetail;
// Offsets within the whole record: the start of the detail part plus the field's place in it, so
// they index the record's bytes directly.
const std::size_t DESCRIPTION = notice::kDetail + offsetof(drovex::EventDetail, description);
const std::size_t ARGS = notice::kDetail + detail::kArgs;

// The scalar text of a non-null property, or null.
const std::string* textOf(const cim::CimInstance& indication, const char* name)
{
    const cim::CimProperty* property = indication.find(name);
    if (property == nullptr || property->value.isNull || property->value.isArray) {
        return nullptr;
    }
    return &property->value.text;
}

// The decimal number that starts `text` at `from`; 0 when there is none.
std::uint32_t leadingNumber(const std::string& text, std::size_t from)
{
    // The value is at most 0xFFFFFFFF when it is multiplied, so 64 bits cannot wrap before the
    // range check. "12-7" gives 12, "4294967296" gives 0, and a start beyond the end of the text
    // skips the loop and gives 0.
    std::uint64_t value = 0;
    for (std::size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + std::uint64_t(text[i] - '0');
        if (value > 0xFFFFFFFFull) {
            return 0;
        }
    }
    return std::uint32_t(value);
}

// Reads a property whose text is a decimal number that fits 32 bits. `value` is written only on
// success, so callers test the result first. "12x" fails because parsing stops before the
// terminator, and "-1" fails because strtoull wraps it to a value above the limit.
bool number(const cim::CimInstance& indication, const char* name, std::uint32_t& value)
{
    const std::string* text = textOf(indication, name);
    if (text == nullptr || text->empty()) {
        return false;
    }
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text->c_str(), &end, 10);
    if (*end != '\0' || parsed > 0xFFFFFFFFull) {
        return false;
    }
    value = std::uint32_t(parsed);
    return true;
}

// Reads exactly `count` digits, or gives -1 when another character is among them. It does no
// bounds check, so the caller must know that the text reaches `at` + `count`, as the length test
// of 25 ensures below.
int digits(const std::string& text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

bool isAlertIndication(const cim::CimInstance& indication)
{
    return ::strcasecmp(indication.className.c_str(), ALERT_CLASS) == 0;
}

std::uint32_t secondsSince2000(const std::string& text)
{
    // yyyymmddhhmmss.mmmmmmsutc, the sign '+' or '-' and the offset in minutes.
    if (text.size() != 25 || text[14] != '.' || (text[21] != '+' && text[21] != '-')) {
        return 0;
    }
    // A field with a non-digit comes back as -1 and is still below its lower limit after the
    // adjustment (a month becomes -2, a year -1901), so one test after the reads catches them all.
    std::tm parts{};
    parts.tm_year = digits(text, 0, 4) - 1900;
    parts.tm_mon = digits(text, 4, 2) - 1;
    parts.tm_mday = digits(text, 6, 2);
    parts.tm_hour = digits(text, 8, 2);
    parts.tm_min = digits(text, 10, 2);
    parts.tm_sec = digits(text, 12, 2);
    const int offset = digits(text, 22, 3);
    if (parts.tm_year < 100 || parts.tm_mon < 0 || parts.tm_mday < 1 || parts.tm_hour < 0 ||
        parts.tm_min < 0 || parts.tm_sec < 0 || offset < 0) {
        return 0;
    }
    // The offset tells how far local time is ahead of UTC, so '+' is subtracted:
    // "20000101020000.000000+060" is 01:00 UTC and gives 3600. Moments at or before the start of
    // 2000 give 0, as the unsigned result cannot go below it.
    const std::time_t utc = ::timegm(&parts) - (text[21] == '+' ? 1 : -1) * std::time_t(offset) * 60;
    return utc > EPOCH_2000 ? std::uint32_t(utc - EPOCH_2000) : 0;
}

EventRecord eventRecordOf(const cim::CimInstance& indication)
{
    EventRecord record{};
    std::uint8_t* bytes = record.data();
    if (const std::string* flag = textOf(indication, "NonPersistent")) {
        if (::strcasecmp(flag->c_str(), "true") == 0) {
            bytes[notice::kFlags] |= 1;
        }
    }
    std::uint32_t value = 0;
    if (number(indication, "CtrlId", value)) {
        drovex::storeLE(bytes + notice::kCtrlId, 4, value);
    }
    if (const std::string* identifier = textOf(indication, "IndicationIdentifier")) {
        // Reading starts at the 18th character; a shorter identifier stores 0.
        drovex::storeLE(bytes + notice::kDetail + detail::kSequence, 4, leadingNumber(*identifier, 17));
    }
    if (const std::string* time = textOf(indication, "IndicationTime")) {
        drovex::storeLE(bytes + notice::kDetail + detail::kTimeStamp, 4, secondsSince2000(*time));
    }
    if (const std::string* eventId = textOf(indication, "EventID")) {
        drovex::storeLE(bytes + notice::kDetail + detail::kCode, 4, leadingNumber(*eventId, 0));
    }
    // The field is two bytes wide, yet a locale above 255 is dropped, not cut.
    if (number(indication, "Locale", value) && value <= 0xFF) {
        drovex::storeLE(bytes + notice::kDetail + detail::kLocale, 2, value);
    }
    if (number(indication, "ArgType", value) && value <= 0xFF) {
        bytes[notice::kArgKind] = std::uint8_t(value);
    }
    const cim::CimProperty* args = indication.find("ArgUnion");
    if (args != nullptr && !args->value.isNull && args->value.isArray) {
        // The items may be fewer or more than the bytes of the field, so the smaller count bounds
        // the loop. Each item keeps its low 8 bits: "300" is stored as 44.
        const std::size_t count = std::min(args->value.items.size(), drovex::kEventArgsSize);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[ARGS + i] = std::uint8_t(std::strtoul(args->value.items[i].c_str(), nullptr, 10));
        }
    }
    if (const std::string* description = textOf(indication, "Description")) {
        // A C string: at most the field less one byte, then its terminator.
        const std::size_t length = std::min(description->size(), drovex::kEventDescriptionSize - 1);
        std::copy_n(description->begin(), length, bytes + DESCRIPTION);
        bytes[DESCRIPTION + length] = 0;
    }
    return record;
}

std::string originatingHost(const cim::CimInstance& indication)
{
    const std::string* name = textOf(indication, "IndicationFilterName");
    if (name == nullptr) {
        return std::string();
    }
    // Only the first 99 characters count, so a separator that does not end within them is not
    // found. In that case find gives npos and the whole cut text is the answer.
    const std::string room = name->substr(0, FILTER_NAME_ROOM);
    return room.substr(0, room.find(HOST_SEPARATOR));
}

std::string subscriptionName(const std::string& hostIp, const std::string& localIp)
{
    return hostIp + HOST_SEPARATOR + localIp;
}

void IndicationGate::subscribed(const std::string& hostIp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hosts.insert(hostIp);
}

void IndicationGate::unsubscribed(const std::string& hostIp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One entry is removed through its iterator; erasing by value would drop every subscription of
    // the host. After two subscribed calls and one unsubscribed, the host is still admitted.
    const auto found = m_hosts.find(hostIp);
    if (found != m_hosts.end()) {
        m_hosts.erase(found);
    }
}

bool IndicationGate::admits(const std::string& peerAddress, const std::string& namedHost) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The addresses are compared as text, so both must be written in the same form.
    return !namedHost.empty() && peerAddress == namedHost && m_hosts.count(namedHost) > 0;
}

} // namespace ostrel
