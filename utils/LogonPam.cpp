#include "utils/LogonPam.h"

#include "utils/Logger.h"

#include <security/pam_appl.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace utils {

namespace {

// PAM modules are not promised to be thread-safe (some call getpwnam and the
// like): one transaction at a time in the process.
std::mutex& transactionMutex()
{
    static std::mutex mutex;
    return mutex;
}

// What the conversation and the failure delay of one transaction share.
struct TransactionData {
    const std::string* password;
    // The failure delay PAM asked for, slept once the transaction is over.
    unsigned int failDelayMicroseconds = 0;
};

// Takes PAM's failure delay over: PAM would sleep it inside pam_authenticate,
// holding up every other logon behind the transaction lock.
void takeFailDelay(int status, unsigned int microseconds, void* data)
{
    if (status != PAM_SUCCESS && data != nullptr) {
        static_cast<TransactionData*>(data)->failDelayMicroseconds = microseconds;
    }
}

// Wipes and frees the first `count` answers and the array.
void freeAnswers(pam_response* answers, int count)
{
    for (int j = 0; j < count; ++j) {
        if (answers[j].resp != nullptr) {
            ::explicit_bzero(answers[j].resp, std::strlen(answers[j].resp));
            std::free(answers[j].resp);
        }
    }
    std::free(answers);
}

// Answers hidden prompts with the password; passes information and error
// texts by; refuses visible prompts. PAM frees the answers, so they are
// allocated with malloc.
int conversation(int count, const pam_message** messages, pam_response** responses, void* data)
{
    if (count <= 0 || messages == nullptr || responses == nullptr) {
        return PAM_CONV_ERR;
    }
    const std::string* password = static_cast<const TransactionData*>(data)->password;
    auto* answers =
        static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (answers == nullptr) {
        return PAM_BUF_ERR;
    }
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            answers[i].resp = ::strdup(password->c_str());
            if (answers[i].resp == nullptr) {
                freeAnswers(answers, i);
                return PAM_BUF_ERR;
            }
            break;
        case PAM_TEXT_INFO:
        case PAM_ERROR_MSG:
            formatted_log_t(DEBUG, "PAM says: %1%") % (messages[i]->msg ? messages[i]->msg : "");
            break;
        default:
            freeAnswers(answers, i);
            return PAM_CONV_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

// pam_start to pam_end for one logon; the caller holds the transaction lock.
PamResult transaction(const std::string& service, const std::string& configFolder, const std::string& user,
                      TransactionData& data)
{
    PamResult result;
    pam_conv conv{conversation, &data};
    pam_handle_t* handle = nullptr;
    int status = ::pam_start_confdir(service.c_str(), user.c_str(), &conv,
                                     configFolder.empty() ? nullptr : configFolder.c_str(), &handle);
    if (status != PAM_SUCCESS) {
        result.code = status;
        result.text = ::pam_strerror(handle, status);
        if (handle != nullptr) {
            ::pam_end(handle, status);
        }
        return result;
    }
    status = ::pam_set_item(handle, PAM_FAIL_DELAY, reinterpret_cast<const void*>(&takeFailDelay));
    if (status == PAM_SUCCESS) {
        status = ::pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    }
    if (status == PAM_SUCCESS) {
        status = ::pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    }
    result.accepted = status == PAM_SUCCESS;
    if (!result.accepted) {
        result.code = status;
        result.text = ::pam_strerror(handle, status);
    }
    ::pam_end(handle, status);
    return result;
}

} // namespace

PamLogon::PamLogon(std::string service, std::string configFolder)
    : m_service(std::move(service)), m_configFolder(std::move(configFolder))
{
}

PamResult PamLogon::check(const std::string& user, const std::string& password) const
{
    formatted_log_t(FUNCTION_ENTRY, "utils::PamLogon::check");
    TransactionData data{&password};
    PamResult result;
    {
        std::lock_guard<std::mutex> lock(transactionMutex());
        result = transaction(m_service, m_configFolder, user, data);
    }
    if (!result.accepted && data.failDelayMicroseconds > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(data.failDelayMicroseconds));
    }
    return result;
}

bool isAdministratorAccount(const std::string& user, const std::string& adminGroup)
{
    formatted_log_t(FUNCTION_ENTRY, "utils::isAdministratorAccount");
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
