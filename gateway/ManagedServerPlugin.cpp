#include "gateway/ManagedServerPlugin.h"

#include "gateway/GatewayManager.h"
#include "gateway/ListOwner.h"
#include "gateway/ManagedServerEntries.h"
#include "gateway/ManagedServerList.h"

#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <strings.h>
#include <utility>
#include <vector>

namespace plugins {

namespace {

// "count" 0 and "values" [] after the status.
http::HTTPCommand::HTTPStatus_ emptyList(support::Reply& reply, json::Object& response)
{
    reply.success();
    response["count"] = json::Number(0);
    response["values"] = json::Array();
    return reply.success();
}

std::string requestId(const RequestTarget& params)
{
    return params.managedServer();
}

// The entries without the one at `skip`.
json::Array without(const json::Array& entries, std::size_t skip)
{
    json::Array rest;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        if (i != skip) {
            rest.Insert(entries[i]);
        }
    }
    return rest;
}

// The members of a login under `at` ("login" of a PUT's properties,
// "value.properties.login" of a POST's entry), each of its kind: a login,
// where one is given, holds its name and password, texts on one line that
// are not empty, and its authentication names its kind. A PUT's body must
// give one (`whole`); a POST's entry may come without.
std::vector<support::MemberRule> loginRules(const std::string& at, bool whole)
{
    const auto filledLine = [](const std::string& path) {
        return support::required(support::filled(support::line(path)));
    };
    support::MemberRule login = support::object(at);
    return {
        whole ? support::required(login) : login,      filledLine(at + ".username"),
        support::secret(filledLine(at + ".password")), support::object(at + ".authentication"),
        filledLine(at + ".authentication.type"),       support::boolean(at + ".isEventMonitoringEnabled"),
    };
}

// A PUT's body is the entry's new "properties": a whole login, its name and
// password texts, its authentication an object with a type text and its
// event monitoring a truth value when given. Anything less would replace
// the stored login with what no login holds. Checked once the entry is
// found: a server the list does not hold answers so whatever the body.
const support::BodyContract& wholeLoginBody()
{
    static const support::BodyContract contract =
        support::checkedByHandler(loginRules("login", true), &support::Reply::invalidInput);
    return contract;
}

// `stored` with each member of `named` in place of the stored one of its
// name; an object named where the stored member is an object changes only
// the members it names in turn (a login's password, not its kind).
// The stored object and the request's named members, named by their roles.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object namedMembersChanged(const json::Object& stored, const json::Object& named)
{
    json::Object changed = stored;
    for (const json::Object::Member& member : named) {
        const json::Object* inner = json::find<json::Object>(member.element);
        const json::Object* kept = json::find<json::Object>(stored, member.name);
        changed[member.name] = inner != nullptr && kept != nullptr
                                   ? json::UnknownElement(namedMembersChanged(*kept, *inner))
                                   : member.element;
    }
    return changed;
}

// A POST's body is the entry to store: "value" an object whose
// "uris"."system" is a text, and a login, when it holds one, of the kinds a
// login is made of, so that no member of another kind is stored to be
// dropped when the login is sent.
const support::BodyContract& entryBody()
{
    static const support::BodyContract contract = [] {
        support::BodyContract made;
        made.members = {
            support::required(support::object("value")), support::required(support::object("value.uris")),
            support::required(support::text("value.uris.system")), support::object("value.properties"),
            // Labels shown in the list: one line each.
            support::line("name"), support::line("value.note")};
        const std::vector<support::MemberRule> login = loginRules("value.properties.login", false);
        made.members.insert(made.members.end(), login.begin(), login.end());
        made.refusal = &support::Reply::invalidInput;
        return made;
    }();
    return contract;
}

// The position of the first entry whose id is `id`, or the size;
// std::nullopt when an entry before it is no object (a list this server
// never wrote), which makes the list unreadable.
std::optional<std::size_t> firstMatch(const json::Array& entries, const std::string& id)
{
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const json::Object* entry = json::find<json::Object>(entries[i]);
        if (entry == nullptr) {
            return std::nullopt;
        }
        if (gateway::entryMatches(*entry, id)) {
            return i;
        }
    }
    return entries.Size();
}

// The server's failure for a list it cannot read, logged with the handler's name.
http::HTTPCommand::HTTPStatus_ unreadableList(support::Reply& reply, const char* handler)
{
    utils::formatted_log_t(utils::ERROR, "%1%: the managed-server list is unreadable") % handler;
    return reply.internalFailure();
}

} // namespace

ManagedServerPlugin::ManagedServerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    bindRoutes(this, routes());
}

const RouteTable<ManagedServerPlugin>& ManagedServerPlugin::routes()
{
    using http::RestApi;
    using P = ManagedServerPlugin;
    static const std::string entry = "/managedservers/{managedservers_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, "/managedservers", Access::Session, &P::getManagedServers},
        {RestApi::POST, "/managedservers", Access::Full, &P::addManagedServers, entryBody()},
        {RestApi::GET, entry, Access::Session, &P::getManagedServer},
        {RestApi::PUT, entry, Access::Full, &P::modifyManagedServer, wholeLoginBody()},
        {RestApi::DELETE, entry, Access::Full, &P::deleteManagedServer, support::noBody()},
        {RestApi::GET, "/servers/{server_id}/users/{user_id}", Access::Session, &P::getUserInfo,
         &support::serverIdInUri, Terms::SessionCookieUnauthorized | Terms::LiveSession},
        {RestApi::GET, "/servers/{server_id}/users", Access::Session, &P::getUsersInfo,
         &support::serverIdInUri,
         Terms::SessionCookieUnauthorized | Terms::LiveSession | Terms::ContentByAccess},
    };
    return table;
}

std::string ManagedServerPlugin::listOwner() const
{
    const std::string session = support::sessionIdText(*getHTTPCommand());
    return session.empty() ? std::string() : gateway::listOwnerOf(http::SessionID(session));
}

ManagedServerPlugin::Status ManagedServerPlugin::getManagedServers(const RequestTarget& /*params*/,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    support::Reply reply(response);
    const std::string user = listOwner();
    utils::formatted_log_t(utils::DEBUG, "Get Managed Server list requested for user:%1%") % user;
    std::lock_guard<std::mutex> lock(gateway::ManagedServerList::lock());
    std::string path;
    if (!gateway::ManagedServerList::exists(user, path)) {
        return emptyList(reply, response);
    }
    std::string text;
    const int read = gateway::ManagedServerList::decrypt(path, text);
    if (read < 0) {
        return reply.internalFailure();
    }
    if (read == 0 || text.empty()) {
        return emptyList(reply, response);
    }
    const std::optional<json::Array> entries = gateway::entriesOf(text);
    if (!entries) {
        return unreadableList(reply, "getManagedServers");
    }
    json::Array values;
    for (const json::UnknownElement& entry : *entries) {
        const json::Object* fields = json::find<json::Object>(entry);
        if (fields == nullptr) {
            return unreadableList(reply, "getManagedServers");
        }
        values.Insert(gateway::answerValue(*fields));
    }
    reply.success();
    response["count"] = json::Number(static_cast<double>(entries->Size()));
    response["values"] = values;
    return reply.success();
}

ManagedServerPlugin::Status ManagedServerPlugin::getManagedServer(const RequestTarget& params,
                                                                  const json::Object& /*request*/,
                                                                  json::Object& response)
{
    support::Reply reply(response);
    const std::string user = listOwner();
    utils::formatted_log_t(utils::DEBUG, "Get Managed Server list requested for user:%1%") % user;
    std::lock_guard<std::mutex> lock(gateway::ManagedServerList::lock());
    std::string path;
    if (!gateway::ManagedServerList::exists(user, path)) {
        return reply.operationNotAllowed();
    }
    std::string text;
    if (gateway::ManagedServerList::decrypt(path, text) < 0) {
        return reply.internalFailure();
    }
    const std::optional<json::Array> entries = gateway::entriesOf(text);
    if (!entries) {
        return unreadableList(reply, "getManagedServer");
    }
    const std::string id = requestId(params);
    bool found = false;
    json::Object value;
    // Every match is taken: with several, the last one answers.
    for (const json::UnknownElement& entry : *entries) {
        const json::Object* fields = json::find<json::Object>(entry);
        if (fields == nullptr) {
            return unreadableList(reply, "getManagedServer");
        }
        if (gateway::entryMatches(*fields, id)) {
            value = gateway::answerValue(*fields);
            found = true;
        }
    }
    if (!found) {
        return reply.operationNotAllowed();
    }
    reply.success();
    response["value"] = value;
    return reply.success();
}

ManagedServerPlugin::Status ManagedServerPlugin::addManagedServers(const RequestTarget& /*params*/,
                                                                   const json::Object& request,
                                                                   json::Object& response)
{
    support::Reply reply(response);
    // 1. Full access: the row's. 2.
    const std::string user = listOwner();
    utils::formatted_log_t(utils::DEBUG, "Add Managed Server list requested for user:%1%") % user;
    // The entry's kinds: the row's body.
    // 4. 5. The id from the body; the server must be one discovery lists.
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string system = support::textAt(request, "value", "uris", "system");
    const std::string id = gateway::entryIdOf(system, prefix.size());
    if (!isServerExists(id)) {
        return reply.operationNotAllowed();
    }
    // 6. The entry: the body whole, with "self" set here.
    json::Object entry = request;
    json::Object self;
    self["uri"] = json::String(prefix + "/managedServers/" + id);
    self["type"] = json::String("MANAGED-SYSTEM");
    entry["value"]["self"] = self;
    // Its login goes only to the address discovery hears the server at
    // now (paths, and so the ids the gateway routes by, are lower case).
    std::string routed = id;
    utils::StringHelper::to_lower(routed);
    launcher::GatewayManager::Server listed;
    const bool heard = launcher::GatewayManager::get_instance().serverInfo(*getHTTPCommand(), routed, listed);
    gateway::setLoginAddress(entry, heard ? listed.address : std::string());
    // 3. 7. 8.
    std::lock_guard<std::mutex> lock(gateway::ManagedServerList::lock());
    std::string path;
    std::string text;
    if (gateway::ManagedServerList::exists(user, path) &&
        gateway::ManagedServerList::decrypt(path, text) < 0) {
        return reply.internalFailure();
    }
    std::optional<json::Array> read = text.empty() ? json::Array() : gateway::entriesOf(text);
    if (!read) {
        return unreadableList(reply, "addManagedServers");
    }
    json::Array& entries = *read;
    // One entry per server: a server listed already is changed with PUT.
    const std::optional<std::size_t> already = firstMatch(entries, id);
    if (!already) {
        return unreadableList(reply, "addManagedServers");
    }
    if (*already != entries.Size()) {
        utils::formatted_log_t(utils::ERROR, "managed server %1% is listed already: not added again") % id;
        return reply.operationNotAllowed();
    }
    entries.Insert(entry);
    if (!gateway::ManagedServerList::pathOf(user, path) ||
        gateway::ManagedServerList::encrypt(gateway::listText(entries), path) < 0) {
        return reply.internalFailure();
    }
    // 9.
    return reply.success();
}

ManagedServerPlugin::Status ManagedServerPlugin::modifyManagedServer(const RequestTarget& params,
                                                                     const json::Object& request,
                                                                     json::Object& response)
{
    support::Reply reply(response);
    const std::string user = listOwner();
    utils::formatted_log_t(utils::DEBUG, "Modify Managed Server requested for user:%1%") % user;
    std::lock_guard<std::mutex> lock(gateway::ManagedServerList::lock());
    std::string path;
    // Without a list no entry is the one named.
    if (!gateway::ManagedServerList::exists(user, path)) {
        return reply.operationNotAllowed();
    }
    std::string text;
    if (gateway::ManagedServerList::decrypt(path, text) < 0) {
        return reply.internalFailure();
    }
    const std::optional<json::Array> entries = gateway::entriesOf(text);
    const std::optional<std::size_t> match =
        entries ? firstMatch(*entries, requestId(params)) : std::optional<std::size_t>();
    if (!match) {
        return unreadableList(reply, "modifyManagedServer");
    }
    if (*match == entries->Size()) {
        return reply.operationNotAllowed();
    }
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    // The changed entry (an object, as firstMatch found it) moves to the end.
    // Only the members the body names change; the others stay as stored.
    json::Object changed = (*entries)[*match].CastTo<json::Object>();
    const json::Object* stored = json::find<json::Object>(changed, "value", "properties");
    changed["value"]["properties"] =
        namedMembersChanged(stored != nullptr ? *stored : json::Object(), request);
    json::Array rewritten = without(*entries, *match);
    rewritten.Insert(changed);
    if (gateway::ManagedServerList::encrypt(gateway::listText(rewritten), path) < 0) {
        return reply.internalFailure();
    }
    return reply.success();
}

ManagedServerPlugin::Status ManagedServerPlugin::deleteManagedServer(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    support::Reply reply(response);
    const std::string user = listOwner();
    utils::formatted_log_t(utils::DEBUG, "Delete Managed Server requested for user:%1%") % user;
    std::lock_guard<std::mutex> lock(gateway::ManagedServerList::lock());
    std::string path;
    // Without a list no entry is the one named.
    if (!gateway::ManagedServerList::exists(user, path)) {
        return reply.operationNotAllowed();
    }
    std::string text;
    if (gateway::ManagedServerList::decrypt(path, text) < 0) {
        return reply.internalFailure();
    }
    const std::optional<json::Array> entries = gateway::entriesOf(text);
    const std::optional<std::size_t> match =
        entries ? firstMatch(*entries, requestId(params)) : std::optional<std::size_t>();
    if (!match) {
        return unreadableList(reply, "deleteManagedServer");
    }
    if (*match == entries->Size()) {
        return reply.operationNotAllowed();
    }
    const json::Array rest = without(*entries, *match);
    utils::formatted_log_t(utils::DEBUG, "ServerArray.Size():%1%") % rest.Size();
    if (!rest.Empty()) {
        if (gateway::ManagedServerList::encrypt(gateway::listText(rest), path) < 0) {
            return reply.internalFailure();
        }
        return reply.success();
    }
    if (::unlink(path.c_str()) != 0) {
        utils::formatted_log_t(utils::ERROR, "Error deleting file :%1%") % path;
        return reply.internalFailure();
    }
    utils::formatted_log_t(utils::INFO, "File successfully deleted:%1%") % path;
    return emptyList(reply, response);
}

bool ManagedServerPlugin::isServerExists(const std::string& id) const
{
    const http::RestApi servers(http::RestApi::GET, "/servers", false);
    json::Object answer;
    if (executePlugin(&servers, answer) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return false;
    }
    const json::Object::const_iterator values = answer.Find("values");
    if (values == answer.end() || !values->element.Is<json::Array>()) {
        return false;
    }
    for (const json::UnknownElement& server : values->element.CastTo<json::Array>()) {
        if (!server.Is<json::Object>()) {
            return false;
        }
        const json::Object& fields = server.CastTo<json::Object>();
        const json::Object::const_iterator properties = fields.Find("properties");
        if (properties == fields.end() || !properties->element.Is<json::Object>()) {
            continue;
        }
        const json::Object& propertyFields = properties->element.CastTo<json::Object>();
        const json::Object::const_iterator displayId = propertyFields.Find("displayId");
        const std::string text = displayId != propertyFields.end() && displayId->element.Is<json::String>()
                                     ? displayId->element.CastTo<json::String>().Value()
                                     : std::string();
        if (text.size() == id.size() && ::strcasecmp(text.c_str(), id.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace plugins
