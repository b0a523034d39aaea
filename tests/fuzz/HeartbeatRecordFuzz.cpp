// Fuzz target of the multicast heartbeat record (discovery): the input is a
// received datagram. It goes to MulticastHeartBeat::processRecord as it is,
// then fitted to the record's 1,640 bytes (cut or padded with zeros), as
// sent from the address its own ip field names and from the address its
// attribute list announces, so that registrations and deregistrations are
// applied to the discovery map (their server descriptions parsed into it).
//
// A record that decodes encodes to bytes that decode to the same record;
// the attribute list also goes through the SLP reading of announcements.

#include "FuzzSupport.h"

#include "discovery/Announcement.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/HeartbeatRecord.h"
#include "discovery/MulticastHeartBeat.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace discovery;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool same(const HeartbeatRecord& a, const HeartbeatRecord& b)
{
    return a.kind == b.kind && a.ip == b.ip && a.serviceUrl == b.serviceUrl && a.attributes == b.attributes &&
           a.lifetime == b.lifetime;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Home::instance();
    const fuzz::QuietStdout quiet;
    MulticastHeartBeat::processRecord(data, size, "127.0.0.1");

    std::vector<std::uint8_t> record(data, data + std::min(size, heartbeatrecord::SIZE));
    record.resize(heartbeatrecord::SIZE, 0);
    HeartbeatRecord decoded;
    if (decodeHeartbeatRecord(record.data(), record.size(), decoded)) {
        std::string bytes;
        check(encodeHeartbeatRecord(decoded, bytes) && bytes.size() == heartbeatrecord::SIZE);
        HeartbeatRecord again;
        check(
            decodeHeartbeatRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), again) &&
            same(decoded, again));

        const Announcement announced = readAnnouncement(decoded.attributes, nullptr);
        MulticastHeartBeat::processRecord(record.data(), record.size(), decoded.ip);
        MulticastHeartBeat::processRecord(record.data(), record.size(), announced.ip);
        const std::string host = "10.0.0.5";
        readAnnouncement(decoded.attributes, &host);
    }
    DiscoveryMap::updateServerList(ServerMap());
    return 0;
}
