/*
 * Turns HTTP answers into JSON values and plain texts for the tests. listedControllers and
 * statusCode both take the body through parse, which does not pass on the reader's exceptions, so
 * a malformed answer shows up as missing members.
 */
#include "e2e/support/E2EJson.h"

#include "json/Reader.h"
#include "json/Writer.h"

#include <exception>
#include <sstream>

namespace e2e {

json::Object parse(const HttpResponse& response)
{
    json::Object object;
    std::istringstream input(response.body);
    // A failed read is swallowed on purpose: the test then fails on what it expected to find, not
    // on an exception from here.
    try {
        json::Reader::Read(object, input);
    } catch (const std::exception&) {
    }
    return object;
}

std::string textOf(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

double numberOf(const json::UnknownElement& element)
{
    return static_cast<const json::Number&>(element).Value();
}

std::string writtenText(const json::Object& object)
{
    std::string text;
    json::Writer::Write(object, text);
    return text;
}

std::vector<std::string> memberNames(const json::Object& object)
{
    std::vector<std::string> names;
    for (const auto& member : object) {
        names.push_back(member.name);
    }
    return names;
}

std::vector<ListedController> listedControllers(const HttpResponse& sasAddresses)
{
    std::vector<ListedController> listed;
    const json::Object body = parse(sasAddresses);
    const auto controllers = body.Find("controllers");
    // The end test must come first, because an end iterator has no element whose type could be
    // asked.
    if (controllers == body.end() || !controllers->element.Is<json::Array>()) {
        return listed;
    }
    for (const json::UnknownElement& element : controllers->element.CastTo<json::Array>()) {
        listed.push_back({static_cast<int>(numberOf(element["ctrlId"])), textOf(element["ctrlType"])});
    }
    return listed;
}

std::string statusCode(const HttpResponse& response)
{
    json::Object document = parse(response);
    try {
        // The value is a double, and to_string of a double would add decimals: 0 would read
        // "0.000000". The cast to an integer gives "0". The try covers the lookups as well as the
        // conversion.
        return std::to_string(static_cast<long long>(numberOf(document["status"][0]["code"])));
    } catch (const std::exception&) {
        return "";
    }
}

} // namespace e2e
