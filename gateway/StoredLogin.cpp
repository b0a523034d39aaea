#include "gateway/StoredLogin.h"

#include "gateway/ManagedServerEntries.h"
#include "gateway/ManagedServerList.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <optional>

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

// Owner and server id: the request's user and the path's server.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool readStoredLogin(const std::string& owner, const std::string& serverId, StoredLogin& login)
{
    const HeldList list(owner);
    if (!list.read) {
        return false;
    }
    const std::optional<json::Array> entries = entriesOf(list.text);
    if (!entries) {
        return false;
    }
    bool found = false;
    for (const json::UnknownElement& entry : *entries) {
        const json::Object* fields = json::find<json::Object>(entry);
        if (fields == nullptr || !entryMatches(*fields, serverId)) {
            continue;
        }
        // A matching entry without a login object leaves no login to send,
        // whatever a later entry holds.
        const json::Object* stored = json::find<json::Object>(*fields, "value", "properties", "login");
        if (stored == nullptr) {
            utils::formatted_log_t(utils::ERROR, "managed server %1%: its entry holds no login") % serverId;
            return false;
        }
        login.request = loginMembers(*stored);
        login.address = loginAddressOf(*fields);
        found = true;
    }
    return found;
}

bool typedLoginOf(const json::Object& body, json::Object& login)
{
    login = loginMembers(body);
    return login.Find("username") != login.end() && login.Find("password") != login.end();
}

// Owner, server id and address: the request's user, the path's server and the body's address.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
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
    std::optional<json::Array> entries = entriesOf(list.text);
    if (!entries) {
        return false;
    }
    bool stored = false;
    for (json::UnknownElement& entry : *entries) {
        if (entry.Is<json::Object>() && entryMatches(entry.CastTo<json::Object>(), serverId)) {
            json::Object& fields = entry;
            fields["value"]["properties"]["login"] = login;
            setLoginAddress(fields, address);
            stored = true;
        }
    }
    return stored && ManagedServerList::encrypt(listText(*entries), list.path) >= 0;
}

} // namespace gateway
