#pragma once

// The older paths that the answers hand out for resources served under
// another path: the device links of the physical-devices summary
// ("/controller/<c>/physicalDisk/<d>", ".../enclosure/<e>"), the controller
// links of the controller list and the older alarm ("/controller/<c>"), the
// summary's foreign-configuration links, the root "/summary", the older
// virtual drive's operations ("/operations/controller/<c>/logicalDrive/<l>"),
// the singular alarm link of a controller's diagnostic data and the TTY-log
// link of a controller. Each answers, unchanged, what the resource of the
// element answers (an in-process child request); the paths that name no
// server name the local one.

#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class HUBREX_EXPORT LegacyPathsPlugin : public BasePlugin {
public:
    LegacyPathsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~LegacyPathsPlugin() override;

    static const RouteTable<LegacyPathsPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status controller(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status physicalDisk(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status enclosure(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status foreignConfiguration(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    Status foreignSpareDisks(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status summary(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status logicalDriveOperations(const RequestTarget& params, const json::Object& request,
                                  json::Object& response);
    Status alarm(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status ttyLog(const RequestTarget& params, const json::Object& request, json::Object& response);

    // The answer of GET `path` (segments joined), as its resource gives it.
    Status answerOf(std::initializer_list<std::string> segments, const json::Object& request,
                    json::Object& response) const;
};

} // namespace plugins
