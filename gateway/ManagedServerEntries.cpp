/*
 * Turns the text of a managed-server list into its entries and back, and reads or changes single
 * entries. An entry holds the server's fields under "value" and its login address beside them, so
 * answerValue, which copies only "value", leaves that address out. Members that are missing or of
 * another kind read as empty; text that is no JSON document comes back as nullopt.
 */
#include "gateway/ManagedServerEntries.h"

#include "gateway/ManagedServerList.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <sstream>
#include <strings.h>

namespace gateway {

std::string idOfEntry(const json::Object& entry)
{
    const json::Object::const_iterator value = entry.Find("value");
    if (value == entry.end() || !value->element.Is<json::Object>()) {
        return std::string();
    }
    const json::Object& fields = value->element.CastTo<json::Object>();
    const json::Object::const_iterator self = fields.Find("self");
    if (self == fields.end() || !self->element.Is<json::Object>()) {
        return std::string();
    }
    const json::Object& selfFields = self->element.CastTo<json::Object>();
    const json::Object::const_iterator uri = selfFields.Find("uri");
    if (uri == selfFields.end() || !uri->element.Is<json::String>()) {
        return std::string();
    }
    // The id comes from value.self.uri; the prefix length is read from the preferences at each
    // call, not kept with the entry.
    return entryIdOf(uri->element.CastTo<json::String>().Value(),
                     utils::Preferences::get_instance()->get_uri_prefix().size());
}

// Case does not count: "ab-1" matches "AB-1". An entry without a readable id has the id "", so an
// empty id matches just such entries.
bool entryMatches(const json::Object& entry, const std::string& id)
{
    const std::string own = idOfEntry(entry);
    return own.size() == id.size() && ::strcasecmp(own.c_str(), id.c_str()) == 0;
}

namespace {
const char* const LOGIN_ADDRESS = "loginAddress";
} // namespace

std::string loginAddressOf(const json::Object& entry)
{
    const json::Object::const_iterator address = entry.Find(LOGIN_ADDRESS);
    return address != entry.end() && address->element.Is<json::String>()
               ? address->element.CastTo<json::String>().Value()
               : std::string();
}

void setLoginAddress(json::Object& entry, const std::string& address)
{
    // Adds the member, or replaces the address already there.
    entry[LOGIN_ADDRESS] = json::String(address);
}

json::Object answerValue(const json::Object& entry)
{
    const json::Object::const_iterator value = entry.Find("value");
    if (value == entry.end() || !value->element.Is<json::Object>()) {
        return json::Object();
    }
    // A copy, so that dropping the password below leaves the caller's entry as it was.
    json::Object answer = value->element.CastTo<json::Object>();
    json::Object::iterator properties = answer.Find("properties");
    if (properties == answer.end() || !properties->element.Is<json::Object>()) {
        return answer;
    }
    json::Object& propertyFields = properties->element;
    json::Object::iterator login = propertyFields.Find("login");
    if (login != propertyFields.end() && login->element.Is<json::Object>()) {
        // The login is rebuilt without its password: members "user" and "password" leave "user"
        // alone. It replaces the old one only after the loop, which still reads from that.
        json::Object withoutPassword;
        for (const json::Object::Member& member : login->element.CastTo<json::Object>()) {
            if (member.name != "password") {
                withoutPassword.Insert(member);
            }
        }
        login->element = withoutPassword;
    }
    return answer;
}

std::optional<json::Array> entriesOf(const std::string& text)
{
    json::Object root;
    std::istringstream input(text);
    // The reader answers a text that is no document with its exception only.
    try {
        json::Reader::Read(root, input);
    } catch (const json::Exception& error) {
        utils::formatted_log_t(utils::ERROR, "a managed-server list that is no JSON document: %1%") %
            error.what();
        // Distinct from an empty array, which stands for a readable list without entries.
        return std::nullopt;
    }
    // A "values" of another kind reads as no entries.
    return root["values"].ConvertTo<json::Array>();
}

// The reverse of entriesOf: the array goes under "values", also when it is empty.
std::string listText(const json::Array& entries)
{
    json::Object root;
    root["values"] = entries;
    std::string text;
    json::Writer::Write(root, text);
    return text;
}

} // namespace gateway
