#pragma once

// The examples of the operator's API guide (docs/API.md), read as the guide's
// own test runs them and as the member walk mutates them.
//
// An example is a fenced block of info string "http" whose first line is
// "VERB /path" and whose further lines are the JSON body, followed by a
// block "http" whose first line is "HTTP/1.1 <status> <reason>" and whose
// further lines are the answer (or part of it). A line
// "<!-- fresh server -->" before a request marks it as sent to a server
// started anew over the default hardware. Before a request, a line
// "<!-- with the logged-out session -->" marks it as sent with the cookie of
// the session the guide's logout ended, "<!-- without a session -->" as sent
// with no cookie. A line "<!-- file: <path> -->" before a fenced block names
// a file of the install home that the block's text is written to before the
// next request.

#include "e2e/support/E2ERoutes.h"

#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct GuideExample {
    int line = 0; // of the request block in the guide
    bool freshServer = false;
    std::string session = "full"; // "ended": the logged-out session's; "none"
    // Files written into the install home before the request (path, text).
    std::vector<std::pair<std::string, std::string>> files;
    std::string verb;
    std::string path;
    std::string body;
    long status = 0;
    std::string answer;

    std::string where() const { return "docs/API.md:" + std::to_string(line) + " " + verb + " " + path; }
};

// The examples of the guide in document order; a fault of its form fails
// the calling test.
std::vector<GuideExample> readGuideExamples(const std::string& file);

// Whether the example's verb and path are the route's (a "{...}" segment
// of the template takes any value).
bool exampleOfRoute(const Route& route, const GuideExample& example);

} // namespace e2e
