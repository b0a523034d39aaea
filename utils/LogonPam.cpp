#include "utils/LogonPam.h"

#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/LogonCheckProcess.h"
#include "utils/LogonDeadline.h"

#include <security/_pam_types.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace utils {

namespace {

// Transactions running at once: enough that a burst of wrong passwords leaves
// room for others, few enough that a flood cannot take every processor.
constexpr int TRANSACTIONS_AT_ONCE = 4;
// Logons that wait for a place at most; one more is not checked (busy).
constexpr int WAITING_AT_MOST = 2 * TRANSACTIONS_AT_ONCE;
// How long one transaction may take, the wait for its place not counted:
// PAM modules may ask a directory server. A login's own deadline
// (LogonDeadline) may end it sooner.
constexpr std::chrono::seconds TRANSACTION_LIMIT(30);

// Lets at most TRANSACTIONS_AT_ONCE transactions run at a time, and at most
// WAITING_AT_MOST logons wait for a place.
class TransactionSlots {
public:
    // False when no place came before the deadline, or too many wait already.
    bool take(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_running >= TRANSACTIONS_AT_ONCE && m_waiting >= WAITING_AT_MOST) {
            return false;
        }
        ++m_waiting;
        const auto placeFree = [this] { return m_running < TRANSACTIONS_AT_ONCE; };
        bool free = true;
        if (deadline == std::chrono::steady_clock::time_point::max()) {
            m_freed.wait(lock, placeFree);
        } else {
            free = m_freed.wait_until(lock, deadline, placeFree);
        }
        --m_waiting;
        if (free) {
            ++m_running;
        }
        return free;
    }
    int waiting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }
    void give()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_running;
        }
        m_freed.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_running = 0;
    int m_waiting = 0;
};

TransactionSlots& transactionSlots()
{
    static TransactionSlots slots;
    return slots;
}

} // namespace

PamLogon::PamLogon(std::string service, std::string configFolder, std::string program)
    : m_service(std::move(service)), m_configFolder(std::move(configFolder)),
      m_program(program.empty() ? defaultLogonCheckProgram() : std::move(program))
{
}

PamResult PamLogon::check(const std::string& user, const std::string& password) const
{
    LOG_FUNCTION_ENTRY();
    logoncheck::Request request{m_service, m_configFolder, user, password};
    logoncheck::Reply reply;
    std::string error;
    LogonCheckRun run = LogonCheckRun::Failed;
    std::chrono::steady_clock::time_point started;
    const std::chrono::steady_clock::time_point loginDeadline = LogonDeadline::current();
    if (transactionSlots().take(loginDeadline)) {
        struct PlaceGiven {
            ~PlaceGiven() { transactionSlots().give(); }
        } place;
        started = std::chrono::steady_clock::now();
        run = runLogonCheck(m_program, request, std::min(loginDeadline, started + TRANSACTION_LIMIT), reply,
                            error);
    } else {
        run = LogonCheckRun::Late;
        error = "no logon place free in time";
    }
    ::explicit_bzero(&request.password[0], request.password.size());
    PamResult result;
    if (run != LogonCheckRun::Answered) {
        // Not checked (no place in time, no process or descriptor for the
        // check): undecided, so that the login is answered busy, never as
        // refused credentials.
        formatted_log_t(ERROR, "logon of %1% not checked: %2%") % logtext::quoted(user) % error;
        LogonDeadline::noteUndecided();
        result.code = PAM_SYSTEM_ERR;
        result.text = "System error";
        return result;
    }
    result.accepted = reply.accepted;
    result.code = reply.code;
    result.text = reply.text;
    if (!reply.accepted) {
        const std::chrono::steady_clock::duration refusal = std::max<std::chrono::steady_clock::duration>(
            std::chrono::microseconds(reply.failDelayMicroseconds), REFUSAL_TIME);
        std::this_thread::sleep_until(started + refusal);
        if (result.code == PAM_USER_UNKNOWN) {
            result.code = PAM_AUTH_ERR;
            result.text = "Authentication failure";
        }
    }
    return result;
}

int PamLogon::waitingForPlace()
{
    return transactionSlots().waiting();
}

bool isAdministratorAccount(const std::string& user, const std::string& adminGroup)
{
    LOG_FUNCTION_ENTRY();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd account;
    passwd* found = nullptr;
    while (::getpwnam_r(user.c_str(), &account, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr) {
        return false;
    }
    if (account.pw_uid == 0) {
        return true;
    }
    if (adminGroup.empty()) {
        return false;
    }
    std::vector<char> groupBuffer(16384);
    group groupEntry;
    group* groupFound = nullptr;
    while (::getgrnam_r(adminGroup.c_str(), &groupEntry, groupBuffer.data(), groupBuffer.size(),
                        &groupFound) == ERANGE) {
        groupBuffer.resize(groupBuffer.size() * 2);
    }
    if (groupFound == nullptr) {
        formatted_log_t(WARNING, "administrators group '%1%' does not exist") % adminGroup;
        return false;
    }
    const gid_t adminGid = groupEntry.gr_gid;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count) > groups.size() ? static_cast<std::size_t>(count)
                                                                      : groups.size() * 2);
        count = static_cast<int>(groups.size());
    }
    return std::find(groups.begin(), groups.begin() + count, adminGid) != groups.begin() + count;
}

} // namespace utils
