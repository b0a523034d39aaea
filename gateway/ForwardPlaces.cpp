/*
 * Admits forwards by counting those under way in two maps, one keyed by server and one by session,
 * under one mutex. An admitted forward holds a movable place whose destructor lowers both counts;
 * a refused one gets an empty place that returns nothing. Places keep a plain pointer to their
 * ForwardPlaces, which must outlive them.
 */
#include "gateway/ForwardPlaces.h"

#include <utility>

namespace gateway {

namespace {

std::size_t countIn(const std::map<std::string, std::size_t>& counts, const std::string& key)
{
    const auto found = counts.find(key);
    return found != counts.end() ? found->second : 0;
}

void countOut(std::map<std::string, std::size_t>& counts, const std::string& key)
{
    const auto found = counts.find(key);
    // Dropping a key at zero keeps the maps from growing with every session ever seen.
    if (found != counts.end() && --found->second == 0) {
        counts.erase(found);
    }
}

} // namespace

ForwardPlaces::Place::Place(ForwardPlaces* places, std::string server, std::string session)
    : m_places(places), m_server(std::move(server)), m_session(std::move(session))
{
}

ForwardPlaces::Place::Place(Place&& other) noexcept
    : m_places(other.m_places), m_server(std::move(other.m_server)), m_session(std::move(other.m_session))
{
    // The moved-from place must return nothing, or one forward would be counted out twice.
    other.m_places = nullptr;
}

ForwardPlaces::Place::~Place()
{
    if (m_places != nullptr) {
        m_places->giveBack(m_server, m_session);
    }
}

ForwardPlaces& ForwardPlaces::process()
{
    static ForwardPlaces places;
    return places;
}

ForwardPlaces::Place ForwardPlaces::take(const std::string& server, const std::string& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both bounds are tested before either count rises, so a refusal changes nothing.
    if (countIn(m_taken, server) >= MOST_PER_SERVER || countIn(m_takenFor, session) >= MOST_PER_SESSION) {
        return Place();
    }
    ++m_taken[server];
    ++m_takenFor[session];
    return Place(this, server, session);
}

std::size_t ForwardPlaces::taken(const std::string& server) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return countIn(m_taken, server);
}

void ForwardPlaces::giveBack(const std::string& server, const std::string& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    countOut(m_taken, server);
    countOut(m_takenFor, session);
}

} // namespace gateway
