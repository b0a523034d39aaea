#pragma once

// The repository's REST plugin: two resources that accept a request and do
// nothing else.

#include "plugins/framework/BasePlugin.h"

namespace plugins {

class RepositoryPlugin : public BasePlugin {
public:
    RepositoryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~RepositoryPlugin() override;

    static const RouteTable<RepositoryPlugin>& routes();

private:
    // POST /forcecache
    http::HTTPCommand::HTTPStatus_ forceCache(const RequestTarget& parameters, const json::Object& request,
                                              json::Object& response);
    // POST /controller/{controller_id}/selectivecache
    http::HTTPCommand::HTTPStatus_ selectiveCache(const RequestTarget& parameters,
                                                  const json::Object& request, json::Object& response);
};

} // namespace plugins
