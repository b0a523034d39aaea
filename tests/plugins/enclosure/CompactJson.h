#pragma once

// A JSON object as one line without the writer's layout, for comparing whole
// documents against expected texts.

#include "json/Writer.h"

#include <string>

namespace enclosuretest {

inline std::string compact(const json::Object& object)
{
    std::string pretty;
    json::Writer::Write(object, pretty);
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < pretty.size(); ++i) {
        const char c = pretty[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < pretty.size()) {
                out += pretty[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\t') {
            out += c;
        }
    }
    return out;
}

} // namespace enclosuretest
