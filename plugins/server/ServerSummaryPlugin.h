#pragma once

// The server summary for the dashboard (GET /servers/{server_id}/summary):
// the server's operating system and links, and one block per controller
// (identity, versions, device counts, alarm, energy pack, foreign
// configurations, storage, alerts, drive groups, links) sorted into three
// lists by the controller's health. Its material comes from the server
// document, the controllers list and each controller's alarm, built in
// process, from the alert configuration's test operation (an in-process
// child) and from two commands: the configuration data and the foreign scan.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ServerControllerList.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

// The builders of other families the summary calls. The controllers family
// builds on the server family's document (its server report), so the
// summary does not name its builder itself: plugins/BuiltinPlugins.cpp,
// which sees both, registers the summary's proxy with
// controller::answerServerControllerList, and a test's proxy passes a
// stand-in (plugins/framework/BuilderPassingProxy.h).
struct SummaryBuilders {
    model::ServerControllerListBuilder controllers = nullptr;
};

class HUBREX_EXPORT ServerSummaryPlugin : public BasePlugin {
public:
    ServerSummaryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                        const SummaryBuilders& builders);
    ~ServerSummaryPlugin() override;

    // GET /servers/{server_id}/summary.
    static const RouteTable<ServerSummaryPlugin>& routes();

    // The three lists a controller's health state sorts it into.
    enum class Variant { CRITICAL, NEED_ATTENTION, OPTIMAL, NONE };
    static Variant variantOf(const std::string& healthState);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getServerSummary(const RequestTarget& params, const json::Object& request, json::Object& response);

    // One request's values every section reads.
    struct Context {
        std::string serverId;
        std::string prefix;
        std::string session;
        const _COMMAND_HELPER_INFO* table = nullptr;
    };

    // Sections: each writes into `section` only when its material answers 200.
    void getServerInformation(json::Object& section, const Context& context) const;
    void getControllersInformation(json::Object& section, const RequestTarget& params,
                                   const Context& context) const;
    void getAlarmInformation(json::Object& section, std::uint32_t controller, const Context& context) const;
    void getAlertInformation(json::Object& section, const Context& context) const;
    void getDriveGroupInformation(json::Object& section, std::uint32_t controller,
                                  const Context& context) const;

    // The block of one controller document (ServerSummaryBlock.cpp).
    json::Object controllerBlock(const json::Object& controller, Variant variant,
                                 const Context& context) const;
    // The number of foreign configurations: 0 without foreign drives, else
    // the foreign scan of the controller "displayId" names.
    std::uint32_t foreignConfigCount(const json::Object& controller, const Context& context) const;

    const SummaryBuilders m_builders;
};

} // namespace plugins
