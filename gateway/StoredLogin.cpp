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

} // namespace

bool readStoredLogin(const std::string& owner, const std::string& serverId, json::Object& login)
{
    std::lock_guard<std::mutex> lock(ManagedServerList::lock());
    std::string path;
    std::string text;
    if (!ManagedServerList::exists(owner, path) || ManagedServerList::decrypt(path, text) <= 0) {
        return false;
    }
    try {
        bool found = false;
        for (const json::UnknownElement& entry : entriesOf(text)) {
            if (!entry.Is<json::Object>() || !entryMatches(entry.CastTo<json::Object>(), serverId)) {
                continue;
            }
            const json::Object& stored = entry["value"]["properties"]["login"];
            json::Object request;
            copyMember<json::String>(stored, "username", request);
            copyMember<json::String>(stored, "password", request);
            copyMember<json::Object>(stored, "authentication", request);
            copyMember<json::Boolean>(stored, "isEventMonitoringEnabled", request);
            login = request;
            found = true;
        }
        return found;
    } catch (const json::Exception&) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in formLoginRequest");
        return false;
    }
}

} // namespace gateway
