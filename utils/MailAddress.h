#pragma once

// A mail address as the SMTP dialogue carries it in MAIL FROM and RCPT TO
// (RFC 5321, "Mailbox"): a local part of dot-separated atoms, "@", and a
// domain of dot-separated labels or an address literal ("[192.0.2.1]",
// "[IPv6:2001:db8::1]"). Nothing else passes: no angle brackets, blanks,
// controls or quoted local parts, which would let an address carry SMTP
// parameters or further commands ("a@x> SIZE=1"), and no address longer
// than a path takes (64 bytes of local part, 254 in all).
//
//     if (!utils::isMailbox(sender)) { ... refuse, naming utils::MAILBOX_FORM ... }

#include "utility_export.h"

#include <string>

namespace utils {

// What a mailbox is, for the texts that refuse one:
// "a mail address (local-part@domain, without <, >, blanks or controls)".
UTILITY_EXPORT extern const char* const MAILBOX_FORM;

UTILITY_EXPORT bool isMailbox(const std::string& address);

} // namespace utils
