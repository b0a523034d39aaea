#pragma once

// Alert indications of VMware hosts: the 268-byte event record that the
// repository takes, filled from a "Quorin_AlertIndication" instance, the
// host an indication names, and the gate that admits an indication only
// from the host it names, and only when this process subscribed that host.

#include "compat/cim/CimTypes.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace ostrel {

using EventRecord = std::array<std::uint8_t, 268>;

// The class name compared without regard to letter case.
bool isAlertIndication(const cim::CimInstance& indication);
EventRecord eventRecordOf(const cim::CimInstance& indication);
// "IndicationFilterName" up to the first "_ORVIK_" (read into room for 99
// characters); empty without one.
std::string originatingHost(const cim::CimInstance& indication);
// Seconds from 2000-01-01 00:00:00 UTC to a CIM date-time; 0 for a text
// that is none (or an interval).
std::uint32_t secondsSince2000(const std::string& cimDateTime);

// The filter and handler name of a host: its IP address + "_ORVIK_" + local address.
std::string subscriptionName(const std::string& hostIp, const std::string& localIp);

class IndicationGate {
public:
    void subscribed(const std::string& hostIp);
    void unsubscribed(const std::string& hostIp);
    // True when the sender is the named host and that host is subscribed.
    bool admits(const std::string& peerAddress, const std::string& namedHost) const;

private:
    mutable std::mutex m_mutex;
    std::multiset<std::string> m_hosts;
};

} // namespace ostrel
