#pragma once

// The one exception of the CIM client: a CIM error the server answered (its
// code and description), an HTTP failure (401 for refused credentials), or
// a failure of the transport or of the reply's form. Its text never holds a
// credential.

#include <stdexcept>
#include <string>

namespace cim {

class CimException : public std::runtime_error {
public:
    enum Kind {
        CimError,       // <ERROR CODE=.../> in the reply
        Authentication, // HTTP 401
        HttpError,      // any other HTTP status than 200
        Transport,      // connection, TLS, time-out, set-up
        BadReply,       // a reply that is no CIM-XML answer to the request
        BadRequest      // a value that the request cannot carry
    };

    CimException(Kind kind, const std::string& message, int code = 0);

    Kind kind() const { return m_kind; }
    // The CIM status code (CimError) or the HTTP status (Authentication, HttpError); else 0.
    int code() const { return m_code; }

private:
    Kind m_kind;
    int m_code;
};

// CIM status codes this system reads.
const int CIM_ERR_FAILED = 1;
const int CIM_ERR_NOT_FOUND = 6;
const int CIM_ERR_ALREADY_EXISTS = 11;

} // namespace cim
