#include "gateway/StoredLogin.h"

#include "gateway/ManagedServerEntries.h"
#include "gateway/ManagedServerList.h"

#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/Exception.h"

namespace gateway {

namespace {

// entry."value"."properties"."login".<name>, when it is of the kind T.
template <class T> bool copyMember(const json::Object& from, const char* name, json::Object& to)
{
    const json::Object::const_iterator member = from.Find(name);
    if (member == from.end() || !member->element.Is<T>()) {
        return false;
    }
    to[name] = member->element;
    return true;
}

// The members of a login request, each when of its kind.
json::Object loginMembers(const json::Object& from)
{
    json::Object request;
    copyMember<json::String>(from, "username", request);
    copyMember<json::String>(from, "password", request);
    copyMember<json::Object>(from, "authentication", request);
    copyMember<json::Boolean>(from, "isEventMonitoringEnabled", request);
    return request;
}

// The owner's list, read under the list lock, which it holds while it lives;
// `read` false when there is none, or it is empty or unreadable.
struct HeldList {
    explicit HeldList(const std::string& owner) : lock(ManagedServerList::lock())
    {
        read = ManagedServerList::exists(owner, path) && ManagedServerList::decrypt(path, text) > 0;
    }
    std::lock_guard<std::mutex> lock;
    std::string path;
    std::string text;
    bool read = false;
};

} // namespace

bool readStoredLogin(const std::string& owner, const std::string& serverId, StoredLogin& login)
{
    const HeldList list(owner);
    if (!list.read) {
        return false;
    }
    try {
        bool found = false;
        for (const json::UnknownElement& entry : entriesOf(list.text)) {
            if (!entry.Is<json::Object>() || !entryMatches(entry.CastTo<json::Object>(), serverId)) {
                continue;
            }
            const json::Object& stored = entry["value"]["properties"]["login"];
            login.request = loginMembers(stored);
            login.address = loginAddressOf(entry.CastTo<json::Object>());
            found = true;
        }
        return found;
    } catch (const json::Exception&) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in formLoginRequest");
        return false;
    }
}

bool typedLoginOf(const json::Object& body, json::Object& login)
{
    login = loginMembers(body);
    return login.Find("username") != login.end() && login.Find("password") != login.end();
}

bool storeTypedLogin(const std::string& owner, const std::string& serverId, const std::string& address,
                     const json::Object& typed)
{
    json::Object login;
    if (!typedLoginOf(typed, login)) {
        return false;
    }
    const HeldList list(owner);
    if (!list.read) {
        return false;
    }
    try {
        json::Array entries = entriesOf(list.text);
        bool stored = false;
        for (json::UnknownElement& entry : entries) {
            if (entry.Is<json::Object>() && entryMatches(entry.CastTo<json::Object>(), serverId)) {
                json::Object& fields = entry;
                fields["value"]["properties"]["login"] = login;
                setLoginAddress(fields, address);
                stored = true;
            }
        }
        return stored && ManagedServerList::encrypt(listText(entries), list.path) >= 0;
    } catch (const json::Exception&) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in storeTypedLogin");
        return false;
    }
}

} // namespace gateway
