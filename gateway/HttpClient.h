#pragma once

// The gateway's HTTP exchanges with the instances on managed servers, on
// libcurl: one request (verb, JSON body, the managed server's own session
// cookie) bringing back the status, the answer and the session cookie,
// "Location" and "Link" it set; and a multipart upload of one file.
// Connecting may take CONNECT_SECONDS and a request's exchange
// TRANSFER_SECONDS in all (an upload's has no limit of its own); a client
// with a deadline ends every exchange by then, and sends nothing once it has
// passed. Setting the interrupted flag (the gateway's shut-down) aborts a
// transfer at its next progress call. An answer past the bounds of
// AnswerBounds (its size, its parsed size and the share of all forwards'
// parsed answers it would take, and for JSON its nesting and count of
// values) is no answer: reading stops
// at the bound; so is one whose header lines pass their bounds.
//
// Nothing an answer says is written to a file here: what the caller keeps
// of it is its own choice.

#include "gateway/AnswerBounds.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace gateway {

// The file of an upload: its path here and the name it is sent under.
struct UploadFile {
    std::string path;
    std::string fileName;
};

// What a managed server answered.
struct RemoteAnswer {
    long status = 0;  // 0: no answer
    std::string body; // as received
    // The "SESSIONID=<id>" pair of its "Set-Cookie" headers (the last one
    // naming that cookie), "" without one or when the id is no plain token.
    std::string sessionCookie;
    std::string location; // header values, blanks and line ends trimmed
    std::string link;
    // The answer came past a bound and was cut off there (no answer taken).
    bool pastBound = false;
    // The part of the process's answer budget (parsed size) the body holds while it lives.
    BudgetShare held;
};

class HttpClient {
public:
    enum Verb { GET = 1, POST = 2, PUT = 3, DELETE = 4 };
    // What the answer's body is: a JSON document, or a file's bytes (a
    // report's), whose shape is not judged.
    enum class Body { Json, File };
    static const long CONNECT_SECONDS;
    static const long TRANSFER_SECONDS;

    explicit HttpClient(bool secure);

    // Every exchange of this client ends by then.
    void setDeadline(std::chrono::steady_clock::time_point deadline);

    // One exchange with "http://" (or "https://") + url, with the header
    // "Cookie:" + cookie + ";" and, for POST and PUT, the body. False when no
    // answer was taken (the answer then stays as it was, but for pastBound).
    bool send(int verb, const std::string& url, const std::string& body, const std::string& cookie,
              RemoteAnswer& answer, Body kind = Body::Json);
    // POST of a multipart form holding the file (when it has a path) as the
    // part "file" under its file name, and "submit" = "send".
    bool upload(const std::string& url, const UploadFile& upload, const std::string& cookie,
                RemoteAnswer& answer);

    void interrupt();
    bool isInterrupted() const;

private:
    // The time limits of an exchange (0: none); false when the deadline has passed.
    bool limits(long ownLimitMs, long& connectMs, long& transferMs) const;

    bool m_secure;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    mutable std::mutex m_mutex;
    bool m_interrupted = false;
};

// The first "name=value" pair of a "Set-Cookie" value or a cookie header,
// blanks and line ends trimmed.
std::string firstCookiePair(const std::string& value);

} // namespace gateway
