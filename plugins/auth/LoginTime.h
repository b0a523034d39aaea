#pragma once

// How long a login may take from its start. Its credential check must end by
// then (utils::LogonDeadline: the wait for a logon place and the logon
// itself), and a login past it is answered busy and makes no session. The
// time stays below the front web server's answer time-out
// (fastcgi_read_timeout 90s) with room for the answer, so that no session is
// ever made for a client that nginx has answered 504 already.

#include "hubrex_export.h"

#include <chrono>

namespace plugins {
namespace auth {

HUBREX_EXPORT std::chrono::milliseconds loginTime();
// For tests: another time; zero or less brings the usual one back.
HUBREX_EXPORT void setLoginTime(std::chrono::milliseconds time);

} // namespace auth
} // namespace plugins
