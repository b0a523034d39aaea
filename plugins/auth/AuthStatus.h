#pragma once

// Status objects of the login resources: codes that the Common constants
// spell as decimal texts, and the access-level names of session documents.

#include "utils/System.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace auth {

// The decimal text of a code constant as a number (0 for a text that is none).
HUBREX_EXPORT std::uint64_t codeOf(const char* codeText);
// {"code": code, "description": description}
HUBREX_EXPORT json::Object statusObject(std::uint64_t code, const std::string& description);
// "status": [{"code": code, "description": description}] on the body.
HUBREX_EXPORT void setStatus(json::Object& body, const char* codeText, const std::string& description);
HUBREX_EXPORT void setStatus(json::Object& body, std::uint64_t code, const std::string& description);
// The status object of a refused logon: the logon service's error code
// (negative codes of the LDAP client kept as such) and text.
HUBREX_EXPORT void setErrorStatus(json::Object& body, int code, const std::string& description);
// "UnKnown", "READACCESS", "FULLACCESS", "InternalUser", else "InValidUser".
HUBREX_EXPORT std::string accessLevelText(utils::System::AccessLevel_ level);

} // namespace auth
} // namespace plugins
