#include "support/JsonLines.h"

#include "json/Reader.h"

#include <sstream>

namespace testsupport {

std::vector<json::Object> jsonLines(const std::string& text)
{
    std::vector<json::Object> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream input(line);
        json::Object object;
        json::Reader::Read(object, input);
        objects.push_back(object);
    }
    return objects;
}

} // namespace testsupport
