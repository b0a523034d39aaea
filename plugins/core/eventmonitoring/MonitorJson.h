#pragma once

// Lenient member lookups of the monitor's stores: a member that is absent or
// of another type reads as null or the fallback, never as an exception.

#include "json/Array.h"
#include "json/Object.h"

#include <string>

namespace plugins {
namespace monitorjson {

const json::Object* objectMember(const json::Object& object, const std::string& name);
const json::Array* arrayMember(const json::Object& object, const std::string& name);
bool booleanOr(const json::Object& object, const std::string& name, bool fallback);
// A number member (floating or unsigned integer).
double numberOr(const json::Object& object, const std::string& name, double fallback);
std::string textOr(const json::Object& object, const std::string& name, const std::string& fallback);
bool has(const json::Object& object, const std::string& name);

} // namespace monitorjson
} // namespace plugins
