/*
 * Answers four version resources, none of which needs a session: a general entry, a list, and one
 * entry each for the server and the repository library. The entries share one shape, made by
 * versionEntry. The list sends no child requests; it calls the same two methods that serve the
 * single entries, gives each the address its entry has on its own, and keeps those that answer
 * 200. The repository entry draws on the plugin host twice, for the library's build time and for
 * the plugin's version, so it depends on what is loaded when the request arrives.
 */
#include "plugins/server/VersionsPlugin.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/RestApiStatistics.h"
#include "utils/BuildTime.h"
#include "utils/Logger.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <exception>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const ORVIK_VERSION = "002.222.000.000";
const char* const VERSION_TYPE = "VERSION";
const char* const VERSION_NAME = "ORVIK";
const char* const SERVER_VERSION_NAME = "Orvik server";
const char* const REPOSITORY_VERSION_NAME = "Orvik Repository";
const char* const REPOSITORY_PLUGIN_NAME = "RepositoryPlugin";
const char* const NO_VERSION = "NA";
// Looked up as text at run time, so it must equal the name the library exports.
const char* const BUILD_TIME_EXPORT = "getBuildTime";
// This segment and the next must match the last path segments in routes(), or the links in the
// list would lead to no resource.
const char* const ORVIK_SEGMENT = "ORVIK";
const char* const REPOSITORY_SEGMENT = "repository";

using BuildTimeExport = std::string (*)();

// The repository library's build time through its export; empty without it.
std::string repositoryBuildTime(void* library)
{
    void* entry = utils::System::get_instance()->getLibraryProcessAddress(library, BUILD_TIME_EXPORT);
    if (entry == nullptr) {
        return std::string();
    }
    // The repository library's export may throw: the version list answers without its build time.
    try {
        // The looked-up address carries no type, so the compiler can't check this cast: the export
        // must take no arguments and return a std::string by value, as BuildTimeExport says.
        std::string built = reinterpret_cast<BuildTimeExport>(entry)();
        utils::formatted_log_t(utils::DEBUG, "strBuildTime for Cache plugin is:'%1%'") % built;
        return built;
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::ERROR, "Library failed to getBuildTime for Cahce plugin ");
        return std::string();
    }
}

// Plugin name -> version of every proxy that serves a REST API.
std::map<std::string, std::string> pluginVersions(const PluginHost& host)
{
    std::map<std::string, std::string> versions;
    for (const auto& entry : host.getApiList()) {
        const RestApiStatistics* statistics = entry.second;
        // An entry without statistics or without a proxy has no name or version to give and is
        // passed over.
        if (statistics == nullptr || statistics->proxy == nullptr) {
            continue;
        }
        // emplace keeps the first version stored under a name, so a plugin listed once for each of
        // its APIs, say four times, still gives one entry.
        versions.emplace(statistics->proxy->getPluginName(), statistics->proxy->getPluginVersion());
    }
    return versions;
}

} // namespace

VersionsPlugin::VersionsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // routes() is static and holds plain member pointers, so they have to be bound to this object
    // before a request can reach it.
    bindRoutes(this, routes());
}

VersionsPlugin::~VersionsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for each instance.
const RouteTable<VersionsPlugin>& VersionsPlugin::routes()
{
    using http::RestApi;
    using P = VersionsPlugin;
    // Must stand before the table, whose initializer joins it to each path.
    static const std::string server = "/servers/{server_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, server + "/version", Access::None, &P::getVersionInformation},
        {RestApi::GET, server + "/versions", Access::None, &P::getVersionsInformation},
        {RestApi::GET, server + "/version/ORVIK", Access::None, &P::getOrvikServerVersionInformation},
        {RestApi::GET, server + "/version/repository", Access::None,
         &P::getOrvikRepositoryVersionInformation},
    };
    return table;
}

std::string VersionsPlugin::getOrvikVersion()
{
    return ORVIK_VERSION;
}

std::string VersionsPlugin::getOrvikBuildTime()
{
    LOG_FUNCTION_ENTRY();
    return generateBuildTime();
}

// The date and time are fixed when this source is compiled, not when the library is linked or the
// request arrives. A build that recompiles only other sources leaves them unchanged.
std::string VersionsPlugin::generateBuildTime()
{
    LOG_FUNCTION_ENTRY();
    // This library's own compile-time date and time.
    const std::string date = "\"" __DATE__ "\"";
    // Adjacent literals are joined, so a time of 12:34:56 is passed on with a double quote at
    // either end, ten characters in all.
    const std::string time = "\"" __TIME__ "\"";
    utils::formatted_log_t(utils::DEBUG, "Build date from System:%1%") % date;
    utils::formatted_log_t(utils::DEBUG, "Build Time from System:%1%") % time;
    std::string built = utils::buildTimeText(date, time);
    utils::formatted_log_t(utils::DEBUG, "Build Time in ORVIK format:%1%") % built;
    return built;
}

// Part of a name is enough: "MyRepositoryPlugin" would match. The map is walked in key order, so
// of several matches the alphabetically first one supplies the version.
std::string VersionsPlugin::repositoryPluginVersion(const std::map<std::string, std::string>& versions)
{
    for (const auto& plugin : versions) {
        if (plugin.first.find(REPOSITORY_PLUGIN_NAME) != std::string::npos) {
            return plugin.second;
        }
    }
    return NO_VERSION;
}

// URI, name, build and date of one entry, written in the order of its members.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object VersionsPlugin::versionEntry(const std::string& uri, const std::string& name,
                                          const std::string& build, const std::string& date)
{
    json::Object entry;
    entry[JC::SELF][JC::URI] = json::String(uri);
    entry[JC::SELF][JC::TYPE] = json::String(VERSION_TYPE);
    entry[JC::PROPERTIES][JC::NAME] = json::String(name);
    entry[JC::PROPERTIES][JC::BUILD] = json::String(build);
    entry[JC::PROPERTIES][JC::DATE] = json::String(date);
    // An entry has no further links, but the member is present as an empty object.
    entry[JC::URIS] = json::Object();
    return entry;
}

VersionsPlugin::Status VersionsPlugin::getVersionInformation(const RequestTarget& /*params*/,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    reply.success();
    // This resource answers under the value member, while the two single entries use the version
    // member. The server identifier in the path is not looked at.
    response[JC::VALUE] =
        versionEntry(getHTTPCommand()->getRequestURI(), VERSION_NAME, getOrvikVersion(), getOrvikBuildTime());
    return reply.success();
}

VersionsPlugin::Status VersionsPlugin::getOrvikServerVersionInformation(const RequestTarget& /*params*/,
                                                                        const json::Object& /*request*/,
                                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return serverVersion(getHTTPCommand()->getRequestURI(), response);
}

// The address is a parameter because the request's own URI is right only for the single resource;
// the list passes the address of the entry instead.
VersionsPlugin::Status VersionsPlugin::serverVersion(const std::string& uri, json::Object& response) const
{
    support::Reply reply(response);
    reply.success();
    // getVersionsInformation looks for this very member, so both places must change together.
    response[JC::VERSION] = versionEntry(uri, SERVER_VERSION_NAME, getOrvikVersion(), getOrvikBuildTime());
    return reply.success();
}

VersionsPlugin::Status VersionsPlugin::getOrvikRepositoryVersionInformation(const RequestTarget& /*params*/,
                                                                            const json::Object& /*request*/,
                                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return repositoryVersion(getHTTPCommand()->getRequestURI(), response);
}

VersionsPlugin::Status VersionsPlugin::repositoryVersion(const std::string& uri, json::Object& response) const
{
    support::Reply reply(response);
    // 1. The repository library.
    void* library = host().getLibPtr(support::REPOSITORY_LIBRARY_ID);
    // Asked for alone, this gives the client an error; in the list the repository's entry is just
    // left out.
    if (library == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 2. Its build time, bound by name at each request.
    const std::string built = repositoryBuildTime(library);
    // 3. Its plugin version.
    reply.success();
    // A missing plugin shows as "NA" in the build member and a missing build time as an empty
    // date; neither turns the answer into a failure.
    response[JC::VERSION] =
        versionEntry(uri, REPOSITORY_VERSION_NAME, repositoryPluginVersion(pluginVersions(host())), built);
    return reply.success();
}

VersionsPlugin::Status VersionsPlugin::getVersionsInformation(const RequestTarget& params,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server identifier.
    const std::string serverId = params.serverId();
    // Only an empty identifier is refused. Any other is taken as it stands and goes into the
    // entries' links.
    if (serverId.empty()) {
        return reply.invalidUriParameter();
    }
    reply.success();
    // 2. The entries of the versions that answer 200, each of this plugin's
    // own, for its own path. No resource of this server, nor of its plugin
    // libraries, serves a version of the command helper: asked for, it would
    // answer no 200 and add no entry.
    struct Entry {
        const char* segment;
        // Each method in the list must have exactly this const signature.
        Status (VersionsPlugin::*own)(const std::string& uri, json::Object& response) const;
    };
    const std::string& prefix = getHTTPCommand()->getURIPrefix();
    // Filled in the order of the entries below, server first. With the repository library loaded
    // it can hold two entries, without it only the server's; the count is taken after the loop so
    // that it agrees with the list.
    json::Array values;
    for (const Entry& entry : {Entry{ORVIK_SEGMENT, &VersionsPlugin::serverVersion},
                               Entry{REPOSITORY_SEGMENT, &VersionsPlugin::repositoryVersion}}) {
        // A fresh object for each pass, so that no version member of an earlier entry can be
        // picked up again.
        json::Object answer;
        const std::string path = support::childPath({JC::SERVERS, serverId, JC::VERSION, entry.segment});
        // The parentheses around the member pointer are required, since a call binds tighter than
        // the ->* operator.
        const Status status = (this->*entry.own)(prefix + path, answer);
        // One failed entry does not fail the list, which still answers with success.
        if (status != HTTP::HTTP_SUCCESS_OK) {
            continue;
        }
        // Only the version member goes into the list; whatever else the reply wrote into the
        // answer stays behind.
        const auto member = answer.Find(JC::VERSION);
        if (member != answer.end()) {
            values.Insert(member->element);
        }
    }
    // 3. The list.
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = values;
    return reply.success();
}

} // namespace plugins
