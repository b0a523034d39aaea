#pragma once

// The text the writer gives a document, through its stream output.

#include "json/Object.h"
#include "json/Writer.h"

#include <sstream>
#include <string>

namespace jsontest {

inline std::string writtenText(const json::Object& object)
{
    std::ostringstream output;
    json::Writer::Write(object, output);
    return output.str();
}

} // namespace jsontest
