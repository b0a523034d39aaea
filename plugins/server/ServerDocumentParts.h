#pragma once

// The members the server document and the server detail document build
// alike: the answering agent and the operating-system block.

#include "plugins/model/HostFacts.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace server {

// The leading decimal digits of a port text as a number; 0 without digits.
HUBREX_EXPORT double portNumber(const std::string& text);

// [{"id", "name", "build", "date", "listen": [{"protocol": "HTTP", "port"}]}]
// with the server's version and build time.
HUBREX_EXPORT json::Array agentList(double id, const std::string& name, const std::string& portText);

// "name", "fullname", "codename", "arch", "locale" and "network" {"hostname", "nics"}.
HUBREX_EXPORT json::Object operatingSystem(const model::HostFacts& facts, const json::Array& nics);

} // namespace server
} // namespace plugins
