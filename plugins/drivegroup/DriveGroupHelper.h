#pragma once

// The array scan of one controller (GET
// /servers/{server_id}/controller/{controller_id}/arrayhelper): the
// array-helper document (ArrayHelperDocument.h) of the controller's
// configuration, or of the configuration as it would be after importing the
// foreign configurations when a drive is foreign. Answered from
// ArrayHelperCache while the repository's update counters of the
// configuration and the foreign configuration stay where they were.

#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupHelper : public BasePlugin {
public:
    DriveGroupHelper(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~DriveGroupHelper() override;

    // GET /servers/{server_id}/controller/{controller_id}/arrayhelper
    static const RouteTable<DriveGroupHelper>& routes();

private:
    http::HTTPCommand::HTTPStatus_ scanAllArrays(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response);
};

} // namespace plugins
