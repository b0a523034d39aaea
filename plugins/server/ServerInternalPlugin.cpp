#include "plugins/server/ServerInternalPlugin.h"

#include "plugins/support/BodyContract.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>

namespace plugins {

namespace {

const char* const LOG_LEVEL = "loglevel";
constexpr double HIGHEST_LEVEL = 63;
constexpr double ALL_LEVELS = 255;

// A whole level; the ones between the highest and all levels are the
// handler's to refuse. A body without it, or with a value of another kind,
// is refused 400 {5002} with a second status naming the member.
const support::BodyContract& levelBody()
{
    static const support::BodyContract contract = {
        {support::required(support::whole(LOG_LEVEL, 0, ALL_LEVELS))},
        support::Closed::No,
        std::string(),
        &support::Reply::invalidUriParameter,
    };
    return contract;
}

} // namespace

ServerInternalPlugin::ServerInternalPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ServerInternalPlugin::~ServerInternalPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ServerInternalPlugin>& ServerInternalPlugin::routes()
{
    using http::RestApi;
    using P = ServerInternalPlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/loglevel", Access::Session, &P::getLogLevel},
        {RestApi::POST, "/loglevel", Access::Full, &P::setLogLevel, levelBody()},
    };
    return table;
}

bool ServerInternalPlugin::acceptedLevel(double value)
{
    return value == std::trunc(value) && ((value >= 0 && value <= HIGHEST_LEVEL) || value == ALL_LEVELS);
}

std::int32_t ServerInternalPlugin::storedLevel(double value)
{
    return static_cast<std::int32_t>(value);
}

std::string ServerInternalPlugin::levelText(std::int32_t level)
{
    return utils::Conversion::to_string(static_cast<std::uint64_t>(static_cast<std::int64_t>(level)));
}

ServerInternalPlugin::Status ServerInternalPlugin::getLogLevel(const RequestTarget& /*params*/,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // The threshold in force as text; this answer carries no "status".
    response[LOG_LEVEL] = json::String(levelText(utils::formatted_log_t::get_log_level()));
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

ServerInternalPlugin::Status ServerInternalPlugin::setLogLevel(const RequestTarget& /*params*/,
                                                               const json::Object& request,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. Full access only (the row's access).
    // 2. The whole number the row's body declares.
    const double value = support::numberAt(request, LOG_LEVEL);
    // 3. No whole level from 0 to 63, nor 255: refused, nothing written (a
    // negative or a fraction would be stored as some other level).
    if (!acceptedLevel(value)) {
        return reply.refusedBecause(
            &support::Reply::invalidUriParameter,
            support::RuleBreach{LOG_LEVEL, "a whole number from 0 to 63, or 255",
                                support::givenAs(*support::memberOf(request, LOG_LEVEL))}
                .text());
    }
    // 4. The threshold of the log from now on until the process ends.
    utils::formatted_log_t::set_log_level(storedLevel(value));
    utils::formatted_log_t(utils::DEBUG, "changing log level to %1%") %
        utils::formatted_log_t::get_log_level();
    return reply.success();
}

} // namespace plugins
