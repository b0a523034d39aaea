#pragma once

// The alert-indication subscription of one VMware host: a filter for
// "Quorin_AlertIndication", a CIM-XML handler whose destination is this
// process's listener, and the subscription joining them, all in the host's
// interop namespace. Both calls answer 0; failures are printed and the
// remaining steps still run (subscribe) or are skipped (unsubscribe).

#include <string>

namespace ostrel {

class OstrelOperation;

// The port of the indication listener.
const unsigned LISTENER_PORT = 5991;

// "http://" + local address + ":5991/test".
std::string listenerDestination(const std::string& localIp);

// Deletes what an earlier run left under the same names, then creates the
// filter, the handler and the subscription.
int subscribe(OstrelOperation& operation, const std::string& localIp);
int unsubscribe(OstrelOperation& operation, const std::string& localIp);

} // namespace ostrel
