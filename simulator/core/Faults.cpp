/*
 * Turns option settings into faults and decides, call by call, whether a request is answered with
 * a fault's status. faultOf builds a Fault and FaultList keeps them in order. For a request,
 * take() lets matches() count it, asks fails() about the count just reached, and then drops the
 * faults that are spent(). matches() has to run before the other two, because both read the
 * counter it raises.
 */
#include "simulator/core/Faults.h"

#include "simulator/core/Request.h"

#include <sstream>

namespace drovexsim {

namespace {

unsigned occurrence(const std::string& text, const char* name)
{
    std::uint64_t n = numberText(text, name);
    // Zero is refused because seen is at least 1 once a call has matched, so nth=0 could not fail
    // anything. The upper bound keeps the cast from wrapping 0x100000000 to 0.
    if (n == 0 || n > 0xFFFFFFFFu) {
        throw OptionError(std::string(name) + " must be at least 1");
    }
    return static_cast<unsigned>(n);
}

} // namespace

Fault faultOf(const Options& options)
{
    // A misspelt setting is an error here; ignored, a wrong "count" would leave a fault that fails
    // every matching call. "ctrl" is not in the list, so the caller takes it out first.
    static const char* const kKnown[] = {"command", "status", "mbox", "device", "count", "nth", "from"};
    for (const auto& o : options) {
        bool known = false;
        for (const char* k : kKnown) {
            known = known || o.first == k;
        }
        if (!known) {
            throw OptionError("unknown fault setting: " + o.first);
        }
    }
    const std::string* command = option(options, "command");
    const std::string* status = option(options, "status");
    if (command == nullptr || status == nullptr) {
        throw OptionError("a fault needs command= and status=");
    }
    Fault f;
    f.command = recordTarget(*command);
    std::uint64_t s = numberText(*status, "status");
    if (s > 0xFFFF) {
        throw OptionError("status beyond 16 bits: " + *status);
    }
    f.status = static_cast<std::uint16_t>(s);
    if (const std::string* mbox = option(options, "mbox")) {
        f.arguments = bytePattern(*mbox, "mbox");
    }
    if (const std::string* device = option(options, "device")) {
        f.anyDevice = false;
        f.device = static_cast<std::uint32_t>(numberText(*device, "device"));
    }
    const std::string* count = option(options, "count");
    const std::string* nth = option(options, "nth");
    const std::string* from = option(options, "from");
    // The comparisons add up as 0 or 1. With none of the three given, when stays Always.
    if ((count != nullptr) + (nth != nullptr) + (from != nullptr) > 1) {
        throw OptionError("a fault takes one of count=, nth= and from=");
    }
    if (count != nullptr) {
        f.when = Fault::When::FirstCalls;
        f.n = occurrence(*count, "count");
    } else if (nth != nullptr) {
        f.when = Fault::When::NthCall;
        f.n = occurrence(*nth, "nth");
    } else if (from != nullptr) {
        f.when = Fault::When::FromNthCall;
        f.n = occurrence(*from, "from");
    }
    return f;
}

bool Fault::matches(const Request& req)
{
    if (req.form == Form::Scsi || (!anyController && ctrlId != req.ctrlId) || !command.matches(req)) {
        return false;
    }
    std::size_t size = 0;
    const std::uint8_t* args = requestArguments(req, size);
    if (!arguments.matches(args, size) || (!anyDevice && requestDevice(req) != device)) {
        return false;
    }
    // Counted after the last filter, so a request for another device or mailbox pattern uses up no
    // occurrence.
    ++seen;
    return true;
}

bool Fault::fails() const
{
    switch (when) {
    case When::FirstCalls:
        // With n = 2, calls 1 and 2 fail and call 3 runs.
        return seen <= n;
    case When::NthCall:
        return seen == n;
    case When::FromNthCall:
        return seen >= n;
    default:
        return true;
    }
}

bool Fault::spent() const
{
    return (when == When::FirstCalls || when == When::NthCall) && seen >= n;
}

std::string Fault::describe() const
{
    std::ostringstream out;
    out << "ctrl=";
    if (anyController) {
        out << "*";
    } else {
        out << "0x" << std::hex << ctrlId << std::dec;
    }
    out << " command=" << command.name << " status=" << status;
    if (!arguments.empty()) {
        out << " mbox=" << arguments.text();
    }
    if (!anyDevice) {
        out << " device=" << device;
    }
    // Indexed by the value of when, so the order must follow the enumerators of When.
    static const char* const kWhen[] = {"", " count=", " nth=", " from="};
    if (when != When::Always) {
        out << kWhen[static_cast<int>(when)] << n;
    }
    out << " seen=" << seen;
    return out.str();
}

bool FaultList::remove(std::size_t index)
{
    if (index >= m_faults.size()) {
        return false;
    }
    m_faults.erase(m_faults.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool FaultList::take(const Request& req, std::uint16_t& status)
{
    bool failed = false;
    for (Fault& f : m_faults) {
        // Every matching fault counts the call, so that each one's occurrences
        // are those of its own command.
        if (f.matches(req) && !failed && f.fails()) {
            status = f.status;
            failed = true;
        }
    }
    // Spent faults go after the counting pass, so a count=1 fault still fails its call before it
    // is erased.
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        it = it->spent() ? m_faults.erase(it) : std::next(it);
    }
    return failed;
}

std::string FaultList::list() const
{
    std::string out;
    for (std::size_t i = 0; i < m_faults.size(); ++i) {
        out += std::to_string(i) + " " + m_faults[i].describe() + "\n";
    }
    return out;
}

} // namespace drovexsim
