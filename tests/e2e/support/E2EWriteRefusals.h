#pragma once

// Write requests that break their route's declared body, each expected to be
// refused before anything changes: the status (or any client error), the
// route's own first code, a second status of the same code that names what
// to mend, and no traced command that changes anything.
//
//     e2e::expectRefusals(s_trace, {
//         {"POST", path, R"({"action": 7})", 400, 69637, R"("action" takes "SET"; given 7)"},
//     }, [](const e2e::WriteRefusal& c) { return full(c.method, c.path, c.body); });

#include "e2e/support/HttpClient.h"

#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct WriteRefusal {
    const char* method;
    std::string path;
    std::string body;
    int http;           // 0: any client error
    double code;        // 0: not checked
    const char* reason; // a text the second status holds; null: none is asked
};

// Sends each case through `send` while the simulator's trace file at
// `tracePath` records, and expects it refused as above.
void expectRefusals(const std::string& tracePath, const std::vector<WriteRefusal>& cases,
                    const std::function<HttpResponse(const WriteRefusal&)>& send);

} // namespace e2e
