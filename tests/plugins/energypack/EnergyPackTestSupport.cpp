#include "EnergyPackTestSupport.h"

#include "json/Writer.h"

#include <cstdlib>
#include <ctime>
#include <sstream>

namespace packtest {

std::string memberNames(const json::Object& object)
{
    std::string names;
    for (const json::Object::Member& member : object) {
        names += (names.empty() ? "" : ",") + member.name;
    }
    return names;
}

std::string toText(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    std::string text = out.str();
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

std::string toText(const json::UnknownElement& element)
{
    json::Object holder;
    holder["x"] = element;
    const std::string text = toText(holder);
    return text.substr(5, text.size() - 6);
}

void UtcTimeZone::SetUp()
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

} // namespace packtest

namespace {
const ::testing::Environment* const utc = ::testing::AddGlobalTestEnvironment(new packtest::UtcTimeZone);
} // namespace
