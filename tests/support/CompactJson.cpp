#include "support/CompactJson.h"

#include "json/Writer.h"

#include <sstream>

namespace testsupport {

std::string compactJson(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    const std::string text = out.str();
    std::string compact;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' && (i == 0 || text[i - 1] != '\\')) {
            quoted = !quoted;
        }
        if (quoted || (c != ' ' && c != '\n' && c != '\t')) {
            compact += c;
        }
    }
    return compact;
}

} // namespace testsupport
