#include "EnergyPackTestSupport.h"

#include "support/CompactJson.h"

#include <cstdlib>
#include <ctime>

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
    return testsupport::compactJson(object);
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
