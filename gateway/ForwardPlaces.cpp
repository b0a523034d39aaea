#include "gateway/ForwardPlaces.h"

#include <utility>

namespace gateway {

ForwardPlaces::Place::Place(ForwardPlaces* places, std::string server)
    : m_places(places), m_server(std::move(server))
{
}

ForwardPlaces::Place::Place(Place&& other) noexcept
    : m_places(other.m_places), m_server(std::move(other.m_server))
{
    other.m_places = nullptr;
}

ForwardPlaces::Place::~Place()
{
    if (m_places != nullptr) {
        m_places->giveBack(m_server);
    }
}

ForwardPlaces& ForwardPlaces::process()
{
    static ForwardPlaces places;
    return places;
}

ForwardPlaces::Place ForwardPlaces::take(const std::string& server)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t& taken = m_taken[server];
    if (taken >= MOST_PER_SERVER) {
        return Place();
    }
    ++taken;
    return Place(this, server);
}

std::size_t ForwardPlaces::taken(const std::string& server) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_taken.find(server);
    return found != m_taken.end() ? found->second : 0;
}

void ForwardPlaces::giveBack(const std::string& server)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_taken.find(server);
    if (found != m_taken.end() && --found->second == 0) {
        m_taken.erase(found);
    }
}

} // namespace gateway
