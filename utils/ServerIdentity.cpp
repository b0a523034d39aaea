#include "utils/ServerIdentity.h"

#include "utils/System.h"

#include <utility>

namespace utils {

ServerIdentity::ServerIdentity(Derive derive) : m_derive(std::move(derive)), m_known(false) {}

std::string ServerIdentity::current()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_known) {
        m_identifier = m_derive();
        m_known = true;
    }
    return m_identifier;
}

std::string ServerIdentity::refreshed()
{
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
