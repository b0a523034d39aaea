#include "launcher/LiveSessionCookie.h"

#include "http/SessionCookie.h"
#include "http/SessionID.h"
#include "launcher/SessionManager.h"

#include <utility>

namespace launcher {

bool namesLiveSession(const std::string& cookies, SessionManager& sessions, std::string* owner)
{
    const std::string& key = http::SessionCookie::COOKIE_SESSION_ID_KEY;
    std::size_t start = 0;
    while (start < cookies.size()) {
        std::size_t end = cookies.find(';', start);
        if (end == std::string::npos) {
            end = cookies.size();
        }
        std::size_t first = cookies.find_first_not_of(' ', start);
        if (first < end && cookies.compare(first, key.size(), key) == 0 && first + key.size() < end &&
            cookies[first + key.size()] == '=') {
            const std::size_t value = first + key.size() + 1;
            const http::SessionID id(cookies.substr(value, end - value));
            std::string live = sessions.liveSessionOwner(id);
            if (!live.empty()) {
                if (owner != nullptr) {
                    *owner = std::move(live);
                }
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

} // namespace launcher
