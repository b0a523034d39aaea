#pragma once

// Reading the JSON answers of the end-to-end tests.

#include "e2e/support/HttpClient.h"

#include "json/Elements.h"

#include <string>
#include <vector>

namespace e2e {

// The answer's body as a JSON object; an empty object when the body is not one.
json::Object parse(const HttpResponse& response);

// A JSON string or number as the reader gives it (every number is a json::Number).
std::string textOf(const json::UnknownElement& element);
double numberOf(const json::UnknownElement& element);

// The object's member names in document order.
std::vector<std::string> memberNames(const json::Object& object);

} // namespace e2e
