// Fuzz target of the JSON reader: any bytes either fail with a json::Exception
// or give a document that the writer prints as text which reads back equal.

#include "FuzzTarget.h"

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    json::Object document;
    try {
        json::Reader::Read(document, input);
    } catch (const json::Exception&) {
        return 0;
    }

    std::stringstream text;
    json::Writer::Write(document, text);
    json::Object again;
    json::Reader::Read(again, text); // must not throw: the writer's text is valid
    if (!(again == document)) {
        std::abort();
    }
    return 0;
}
