#include "utils/LogonPam.h"

#include "utils/Logger.h"

#include <security/pam_appl.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace utils {

namespace {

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
    const auto* password = static_cast<const std::string*>(data);
    auto* answers = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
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

} // namespace

PamLogon::PamLogon(std::string service, std::string configFolder)
    : m_service(std::move(service)), m_configFolder(std::move(configFolder))
{
}

PamResult PamLogon::check(const std::string& user, const std::string& password) const
{
    formatted_log_t(FUNCTION_ENTRY, "utils::PamLogon::check");
    PamResult result;
    pam_conv conv{conversation, const_cast<std::string*>(&password)};
    pam_handle_t* handle = nullptr;
    int status = ::pam_start_confdir(m_service.c_str(), user.c_str(), &conv,
                                     m_configFolder.empty() ? nullptr : m_configFolder.c_str(), &handle);
    if (status != PAM_SUCCESS) {
        result.code = status;
        result.text = ::pam_strerror(handle, status);
        if (handle != nullptr) {
            ::pam_end(handle, status);
        }
        return result;
    }
    status = ::pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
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
    while (::getgrnam_r(adminGroup.c_str(), &groupEntry, groupBuffer.data(), groupBuffer.size(), &groupFound) ==
           ERANGE) {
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
