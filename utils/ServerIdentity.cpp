/*
 * Decides whether a request's id means this server, and keeps the server's identifier behind a
 * mutex. current derives it once and then returns the kept copy, while refreshed derives it anew
 * and replaces that copy.
 */
#include "utils/ServerIdentity.h"

#include "utils/System.h"

#include <utility>

namespace utils {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool namesThisServer(const std::string& serverId, const std::string& ownId)
{
    if (serverId == LOCAL_SERVER_ID) {
        return true;
    }
    if (serverId.size() != ownId.size()) {
        return false;
    }
    for (std::string::size_type index = 0; index < serverId.size(); ++index) {
        if (lowerAscii(serverId[index]) != lowerAscii(ownId[index])) {
            return false;
        }
    }
    return true;
}

ServerIdentity::ServerIdentity(Derive derive) : m_derive(std::move(derive)), m_known(false) {}

std::string ServerIdentity::current()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // If m_derive throws, the flag stays false and the next call tries again.
    if (!m_known) {
        m_identifier = m_derive();
        m_known = true;
    }
    return m_identifier;
}

std::string ServerIdentity::refreshed()
{
    // Derived before locking, so current can still return the kept value meanwhile.
    std::string identifier = m_derive();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_identifier = identifier;
    m_known = true;
    return identifier;
}

ServerIdentity& ServerIdentity::local()
{
    static ServerIdentity identity([] { return System::get_instance()->getMACAddress(); });
    return identity;
}

} // namespace utils
