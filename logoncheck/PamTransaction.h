#pragma once

// One PAM transaction, pam_start to pam_end: authentication and account
// management of the request's service, the password given only through the
// conversation as the answer to a hidden prompt. PAM's failure delay is not
// slept here but handed back, for the server to sleep.

#include "utils/LogonCheckProtocol.h"

namespace logoncheck {

utils::logoncheck::Reply runTransaction(const utils::logoncheck::Request& request);

} // namespace logoncheck
