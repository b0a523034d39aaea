#pragma once

// Converting reads of the documents other resources answer: a member that
// is missing or of another type reads as an empty array, 0 or "".

#include "json/Array.h"
#include "json/Object.h"

#include <string>

namespace plugins {
namespace foreignconfig {

const json::Array& arrayOf(const json::Object& object, const std::string& name);
const json::Object& objectOf(const json::Object& object, const std::string& name);
double numberOf(const json::Object& object, const std::string& name);
std::string textOf(const json::Object& object, const std::string& name);
// The element as an object; an empty one when it is none.
const json::Object& asObject(const json::UnknownElement& element);

} // namespace foreignconfig
} // namespace plugins
