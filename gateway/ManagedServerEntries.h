#pragma once

// The entries of a managed-server list document: their ids, the answer form
// without passwords, and reading and writing a user's list under its lock.

#include "json/Array.h"
#include "json/Object.h"

#include <optional>
#include <string>

namespace gateway {

// The entry's id, from "value"."self"."uri" under the configured URI prefix.
std::string idOfEntry(const json::Object& entry);
// Whether the entry's id is `id`, ignoring letter case.
bool entryMatches(const json::Object& entry, const std::string& id);
// The address the entry's stored login was stored for: its member
// "loginAddress", beside "value" and so never answered; "" for an entry
// without one (a list written before logins were tied to an address).
std::string loginAddressOf(const json::Object& entry);
void setLoginAddress(json::Object& entry, const std::string& address);
// A copy of the entry's "value" (an empty object when it has none) without
// "properties"."login"."password".
json::Object answerValue(const json::Object& entry);

// The "values" of a decrypted list text; std::nullopt for a text that is no
// JSON document.
std::optional<json::Array> entriesOf(const std::string& text);
// The list text of the entries: {"values": entries}.
std::string listText(const json::Array& entries);

} // namespace gateway
