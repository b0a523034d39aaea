#pragma once

// The REST log level (GET and POST /loglevel): a process-wide number, 255 at
// every start, that the log writer does not consult (it filters by the
// configured log_level).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {

class HUBREX_EXPORT ServerInternalPlugin : public BasePlugin {
public:
    ServerInternalPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~ServerInternalPlugin() override;

    // GET /loglevel, POST /loglevel (full access).
    static const RouteTable<ServerInternalPlugin>& routes();

    // Whether a POSTed number is taken: a whole number from 0 to 63, or 255.
    static bool acceptedLevel(double value);
    // The stored level of an accepted number.
    static std::int32_t storedLevel(double value);
    // The level as the GET writes it: sign-extended to 64 bits, unsigned
    // decimal digits (-1 reads 18446744073709551615).
    static std::string levelText(std::int32_t level);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getLogLevel(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status setLogLevel(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
