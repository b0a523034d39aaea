/*
 * Parses tab-separated lines into a map and gathers a message for each bad line instead of
 * stopping at the first.
 */
#include "routes/RouteDescriptions.h"

#include <sstream>

namespace routes {

RouteDescriptions readDescriptions(std::istream& input)
{
    RouteDescriptions descriptions;
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        // A tab that ends the line adds no empty field: "GET\t/a\ttext\t" still gives three.
        while (std::getline(parts, field, '\t')) {
            fields.push_back(field);
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty() || fields[2].empty()) {
            descriptions.faults.push_back(where + "not <verb> TAB <template> TAB <description>");
            continue;
        }
        const std::string route = fields[0] + " " + fields[1];
        // emplace leaves an existing entry alone, so the first description of a route stays.
        if (!descriptions.byRoute.emplace(route, fields[2]).second) {
            descriptions.faults.push_back(where + route + " is described twice");
        }
    }
    return descriptions;
}

} // namespace routes
