/*
 * Gathers the login kinds whose status reports no error, then renders them as one JSON reply.
 * Kinds and locales must be set before the write, which reads them and leaves them unchanged.
 */
#include "plugins/auth/LoginInfoDocument.h"

#include "common/JsonConstants.h"
#include "plugins/support/Reply.h"
#include "utils/Preferences.h"

#include <utility>

namespace plugins {
namespace auth {

using constants::JsonConstants;

// The entry and its status object: a pair made together just before each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void LoginInfoDocument::addKind(const json::Object& entry, const json::Object& status)
{
    // A missing code, or one of another JSON type, leaves the kind out just as an error code does.
    auto code = status.Find(JsonConstants::CODE);
    if (code != status.end() && code->element.Is<json::UInt64>() &&
        code->element.CastTo<json::UInt64>().Value() == 0) {
        m_authentications.Insert(entry);
    }
}

void LoginInfoDocument::write(const http::HTTPCommand& command, json::Object& response,
                              const std::string& serverId, bool withSession) const
{
    support::Reply reply(response);
    // An empty list changes only the status: the value below is still written in full, locales
    // included.
    if (m_authentications.Empty()) {
        reply.loginNotSupported();
    } else {
        reply.success();
    }

    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(command.getRequestURI());
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_LOGIN);
    value[JsonConstants::PROPERTIES][JsonConstants::AUTH_TYPES] = m_authentications;
    value[JsonConstants::PROPERTIES][JsonConstants::SUPPORTED_LOCALES] = m_locales;
    // Set first so that "uris" is an object even when no session is added.
    value[JsonConstants::URIS] = json::Object();
    if (withSession) {
        value[JsonConstants::URIS][JsonConstants::SESSION] = json::String(
            utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + serverId + "/session");
    }
    response[JsonConstants::VALUE] = std::move(value);
}

} // namespace auth
} // namespace plugins
