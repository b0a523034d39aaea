#pragma once

// UUID texts: 36 lower-case characters in groups 8-4-4-4-12. The random form
// makes the session identifiers: all 122 random bits come from the operating
// system's generator.

#include "utility_export.h"

#include <string>

namespace utils {

class UTILITY_EXPORT RandomGenerator {
public:
    RandomGenerator();
    virtual ~RandomGenerator();

    // A new random UUID (version 4, variant 1). Throws utils::AppException
    // when the operating system cannot give random bytes.
    static std::string generate();
    // The canonical text of a UUID given with or without "-" and braces, in
    // either case; the nil UUID text when it does not parse (a debug line in
    // the log, never the text itself, which may be a session identifier).
    static std::string generate(const std::string& text);
};

} // namespace utils
