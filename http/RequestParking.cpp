/*
 * Keeps one process-wide RequestParking pointer, atomic so threads may read it while it is being
 * set, and forwards wakes to it; with none installed, wakes are dropped.
 */
#include "http/RequestParking.h"

#include <atomic>

namespace http {

namespace {
std::atomic<RequestParking*> g_installed{nullptr};
} // namespace

RequestParking::~RequestParking() = default;

RequestParking* RequestParking::installed()
{
    return g_installed.load();
}

void RequestParking::install(RequestParking* parking)
{
    g_installed.store(parking);
}

void RequestParking::wakeChannel(const std::string& channel)
{
    if (RequestParking* parking = installed()) {
        parking->wake(channel);
    }
}

std::uint64_t RequestParking::channelWakes(const std::string& channel)
{
    // Read once, so check and call use the same object.
    RequestParking* parking = installed();
    return parking != nullptr ? parking->wakes(channel) : 0;
}

} // namespace http
