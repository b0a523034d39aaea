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

// The object as the writer writes it: two objects compare as their texts.
std::string writtenText(const json::Object& object);

// The "code" of the answer's first "status" entry as text; "" when it has none.
std::string statusCode(const HttpResponse& response);

// The object's member names in document order.
std::vector<std::string> memberNames(const json::Object& object);

// The controllers of a SAS-address list answer ("controllers": [{"ctrlId",
// "ctrlType"}, ...]), in list order; none when the body is no such list.
struct ListedController {
    int id;
    std::string type; // the generation: "BK", "GX3", ...
};
std::vector<ListedController> listedControllers(const HttpResponse& sasAddresses);

} // namespace e2e
