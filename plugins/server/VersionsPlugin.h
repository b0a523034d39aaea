#pragma once

// What software the server runs: the server's version and build time, the
// repository library's plugin version and build time, and the list of both.
// None of the four resources needs a session. The server document reads the
// version and build time through the two static functions.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

#include <map>
#include <string>

namespace plugins {

class HUBREX_EXPORT VersionsPlugin : public BasePlugin {
public:
    VersionsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~VersionsPlugin() override;

    // The REST table, S = /servers/{server_id}:
    //   GET S/version              the server's version entry as "value"
    //   GET S/versions             the server's and the repository's entries
    //   GET S/version/ORVIK        the server's version entry as "version"
    //   GET S/version/repository   the repository library's entry (500/5057 without it)
    static const RouteTable<VersionsPlugin>& routes();

    // "002.222.000.000".
    static std::string getOrvikVersion();
    // This library's build time, "2017-03-15T15:47:21".
    static std::string getOrvikBuildTime();
    static std::string generateBuildTime();

    // The version of the first plugin whose name holds "RepositoryPlugin", in
    // name order; "NA" without one.
    static std::string repositoryPluginVersion(const std::map<std::string, std::string>& pluginVersions);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getVersionInformation(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    Status getVersionsInformation(const RequestTarget& params, const json::Object& request,
                                  json::Object& response);
    Status getOrvikServerVersionInformation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status getOrvikRepositoryVersionInformation(const RequestTarget& params, const json::Object& request,
                                                json::Object& response);

    // The answers of /version/ORVIK and /version/repository for the request
    // URI `uri`; the repository's is read through the plugin's host.
    Status serverVersion(const std::string& uri, json::Object& response) const;
    Status repositoryVersion(const std::string& uri, json::Object& response) const;

    // {"self": {"uri", "type": "VERSION"}, "properties": {"name", "build", "date"}, "uris": {}}.
    static json::Object versionEntry(const std::string& uri, const std::string& name,
                                     const std::string& build, const std::string& date);
};

} // namespace plugins
