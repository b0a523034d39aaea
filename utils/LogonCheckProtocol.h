#pragma once

// What the server and its logon check program (logoncheck/) say to each other
// over the program's standard input and output. The request is the PAM
// service, the folder of its service files (empty for the system's), the user
// and the password, each ended by a NUL byte. The reply is one line
// "<accepted> <PAM code> <failure delay in microseconds>" and the PAM error
// text after it.

#include <cstddef>
#include <sstream>
#include <string>

namespace utils {
namespace logoncheck {

// The largest request either side takes: a longer user or password is
// refused before any PAM module sees it.
constexpr std::size_t MAX_REQUEST = 16 * 1024;
// The largest reply the server reads.
constexpr std::size_t MAX_REPLY = 4 * 1024;

struct Request {
    std::string service;
    std::string configFolder;
    std::string user;
    std::string password;
};

struct Reply {
    bool accepted = false;
    int code = 0;
    unsigned long failDelayMicroseconds = 0;
    std::string text;
};

inline std::string encode(const Request& request)
{
    std::string bytes;
    for (const std::string* field :
         {&request.service, &request.configFolder, &request.user, &request.password}) {
        bytes.append(*field);
        bytes.push_back('\0');
    }
    return bytes;
}

// False unless the bytes are exactly four NUL-ended fields.
inline bool decode(const std::string& bytes, Request& request)
{
    std::string* fields[] = {&request.service, &request.configFolder, &request.user, &request.password};
    std::size_t at = 0;
    for (std::string* field : fields) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) {
            return false;
        }
        field->assign(bytes, at, end - at);
        at = end + 1;
    }
    return at == bytes.size();
}

inline std::string encode(const Reply& reply)
{
    return std::to_string(reply.accepted ? 1 : 0) + " " + std::to_string(reply.code) + " " +
           std::to_string(reply.failDelayMicroseconds) + "\n" + reply.text;
}

inline bool decode(const std::string& bytes, Reply& reply)
{
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos) {
        return false;
    }
    std::istringstream line(bytes.substr(0, lineEnd));
    int accepted = -1;
    if (!(line >> accepted >> reply.code >> reply.failDelayMicroseconds) ||
        (accepted != 0 && accepted != 1)) {
        return false;
    }
    reply.accepted = accepted == 1;
    reply.text = bytes.substr(lineEnd + 1);
    return true;
}

} // namespace logoncheck
} // namespace utils
