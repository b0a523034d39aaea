#pragma once

// Members of an operation request read leniently.

#include "json/Object.h"

#include <string>

namespace plugins {
namespace ctrlops {

// The text of the member, empty when it is missing or no text.
std::string textMember(const json::Object& request, const char* name);

// The member as an object: false when it is missing or no object.
bool objectMember(const json::Object& request, const char* name, const json::Object*& object);

} // namespace ctrlops
} // namespace plugins
