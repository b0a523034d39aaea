/*
 * Keeps the process-wide login time as one atomic count of milliseconds, so that one thread can
 * read it while another sets it, without a lock.
 */
#include "plugins/auth/LoginTime.h"

#include <atomic>

namespace plugins {
namespace auth {

namespace {

constexpr std::chrono::milliseconds USUAL_LOGIN_TIME = std::chrono::seconds(80);

std::atomic<std::chrono::milliseconds::rep> g_loginTime{USUAL_LOGIN_TIME.count()};

} // namespace

std::chrono::milliseconds loginTime()
{
    return std::chrono::milliseconds(g_loginTime.load());
}

void setLoginTime(std::chrono::milliseconds time)
{
    g_loginTime.store(time.count() > 0 ? time.count() : USUAL_LOGIN_TIME.count());
}

} // namespace auth
} // namespace plugins
