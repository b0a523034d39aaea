#pragma once

// The array scan of one controller (GET
// /servers/{server_id}/controller/{controller_id}/arrayhelper): the
// array-helper document (ArrayHelperDocument.h) of the controller's
// configuration, or of the configuration as it would be after importing the
// foreign configurations when a drive is foreign. Answered from
// ArrayHelperCache while the repository's update counters of the
// configuration and the foreign configuration stay where they were.

#include "plugins/framework/BasePlugin.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

struct ArrayHelperContext;

namespace support {
class RepositoryBlock;
}

class HUBREX_EXPORT DriveGroupHelper : public BasePlugin {
public:
    DriveGroupHelper(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~DriveGroupHelper() override;

    // GET /servers/{server_id}/controller/{controller_id}/arrayhelper
    static const RouteTable<DriveGroupHelper>& routes();

private:
    http::HTTPCommand::HTTPStatus_ scanAllArrays(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response);

    // True when a drive of the controller is foreign.
    static bool hasForeignDrive(const ArrayHelperContext& context);
    // Reads the configuration into `config`; false once it answered a failure.
    bool readConfiguration(const ArrayHelperContext& context, bool foreign, support::RepositoryBlock& config,
                           support::Reply& reply) const;
};

} // namespace plugins
