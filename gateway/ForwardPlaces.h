#pragma once

// How many requests are forwarded at once, to one managed server and for one
// session. A forward holds its request thread until the server answers or
// its deadline passes, so a server that never answers, or a session that
// sends many requests to such servers, could otherwise hold as many threads
// as requests are sent. At most MOST_PER_SERVER forwards go to one address
// and port at once, and at most MOST_PER_SESSION go for one session of this
// server, to whichever servers; one more is not sent, and its caller
// answers busy at once.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace gateway {

class ForwardPlaces {
public:
    static constexpr std::size_t MOST_PER_SERVER = 6;
    static constexpr std::size_t MOST_PER_SESSION = 8;

    // A forward's place, given back when it goes; an empty place (false)
    // stands for a forward that was not admitted.
    class Place {
    public:
        Place() = default;
        Place(Place&& other) noexcept;
        Place& operator=(Place&&) = delete;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place();
        explicit operator bool() const { return m_places != nullptr; }

    private:
        friend class ForwardPlaces;
        Place(ForwardPlaces* places, std::string server, std::string session);

        ForwardPlaces* m_places = nullptr;
        std::string m_server;
        std::string m_session;
    };

    static ForwardPlaces& process();

    // A place for a forward to the server ("address:port") for the session
    // (its identifier), or an empty one when MOST_PER_SERVER forwards go
    // there already or MOST_PER_SESSION go for the session.
    Place take(const std::string& server, const std::string& session);
    std::size_t taken(const std::string& server) const;

private:
    void giveBack(const std::string& server, const std::string& session);

    mutable std::mutex m_mutex;
    std::map<std::string, std::size_t> m_taken;
    std::map<std::string, std::size_t> m_takenFor;
};

} // namespace gateway
