#include "logoncheck/PamTransaction.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace logoncheck {

namespace {

// What the conversation and the failure delay share.
struct TransactionData {
    const std::string* password;
    unsigned int failDelayMicroseconds = 0;
};

// Takes PAM's failure delay over, so that the server sleeps it after its
// transaction slot is free again.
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

utils::logoncheck::Reply runTransaction(const utils::logoncheck::Request& request)
{
    utils::logoncheck::Reply reply;
    TransactionData data{&request.password};
    pam_conv conv{conversation, &data};
    pam_handle_t* handle = nullptr;
    int status =
        ::pam_start_confdir(request.service.c_str(), request.user.c_str(), &conv,
                            request.configFolder.empty() ? nullptr : request.configFolder.c_str(), &handle);
    if (status != PAM_SUCCESS) {
        reply.code = status;
        reply.text = ::pam_strerror(handle, status);
        if (handle != nullptr) {
            ::pam_end(handle, status);
        }
        return reply;
    }
    status = ::pam_set_item(handle, PAM_FAIL_DELAY, reinterpret_cast<const void*>(&takeFailDelay));
    if (status == PAM_SUCCESS) {
        status = ::pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    }
    if (status == PAM_SUCCESS) {
        status = ::pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    }
    reply.accepted = status == PAM_SUCCESS;
    if (!reply.accepted) {
        reply.code = status;
        reply.text = ::pam_strerror(handle, status);
        reply.failDelayMicroseconds = data.failDelayMicroseconds;
    }
    ::pam_end(handle, status);
    return reply;
}

} // namespace logoncheck
