#pragma once

// The one-line descriptions of the REST routes (tools/routes/descriptions.tsv):
// one line per route, tab-separated: verb, URI template, what it does. Empty
// lines and lines that begin with '#' are skipped.

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace routes {

struct RouteDescriptions {
    // By "<verb> <template>".
    std::map<std::string, std::string> byRoute;
    // One text per line that is not three non-empty fields, or that names a
    // route a line before it named.
    std::vector<std::string> faults;
};

RouteDescriptions readDescriptions(std::istream& input);

} // namespace routes
