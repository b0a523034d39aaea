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
            json::Object request;
            copyMember<json::String>(stored, "username", request);
            copyMember<json::String>(stored, "password", request);
            copyMember<json::Object>(stored, "authentication", request);
            copyMember<json::Boolean>(stored, "isEventMonitoringEnabled", request);
            login.request = request;
            login.address = loginAddressOf(entry.CastTo<json::Object>());
            found = true;
        }
        return found;
    } catch (const json::Exception&) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in formLoginRequest");
        return false;
    }
}

bool bindStoredLogin(const std::string& owner, const std::string& serverId, const std::string& address)
{
    const HeldList list(owner);
    if (!list.read) {
        return false;
    }
    try {
        json::Array entries = entriesOf(list.text);
        bool bound = false;
        for (json::UnknownElement& entry : entries) {
            if (entry.Is<json::Object>() && entryMatches(entry.CastTo<json::Object>(), serverId)) {
                json::Object& fields = entry;
                setLoginAddress(fields, address);
                bound = true;
            }
        }
        return bound && ManagedServerList::encrypt(listText(entries), list.path) >= 0;
    } catch (const json::Exception&) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in bindStoredLogin");
        return false;
    }
}

} // namespace gateway
