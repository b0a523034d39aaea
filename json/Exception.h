#pragma once

// The exception of the JSON document model. Strict access of the wrong kind,
// a missing member or index and a duplicate member name throw it; the reader's
// scan and parse exceptions derive from it.

#include "json_export.h"

#include <stdexcept>
#include <string>

namespace json {

class JSON_EXPORT Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    ~Exception() override;
};

} // namespace json
