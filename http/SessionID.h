#pragma once

// The identifier of a login session: a UUID in its canonical text form
// (36 characters, lower-case hexadecimal, groups of 8-4-4-4-12).
//
// The identifier is a bearer secret: whoever holds it acts as the session's
// user. Log lines carry only `to_log_string`, a short prefix.

#include "http_export.h"

#include <string>

namespace http {

class HTTP_EXPORT SessionID {
public:
    // A new random identifier.
    SessionID();
    // The canonical text of the UUID the text denotes (braces and upper-case
    // digits accepted); the nil UUID text when the text is no UUID.
    explicit SessionID(const std::string& text);

    operator std::string() const { return m_id; }
    const std::string& to_string() const { return m_id; }
    // The identifier shortened for log lines (see maskSessionId).
    std::string to_log_string() const;

    bool operator==(const SessionID& other) const { return m_id == other.m_id; }
    bool operator!=(const SessionID& other) const { return m_id != other.m_id; }
    bool operator<(const SessionID& other) const { return m_id < other.m_id; }

private:
    std::string m_id;
};

} // namespace http
