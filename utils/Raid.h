#pragma once

// A RAID level code, its REST text and its derivation from the firmware's
// primary level and qualifier.

#include "utility_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

class UTILITY_EXPORT Raid {
public:
    // The code of a level text ("0", "00", "1", "1E", "5", ...); 0 for a text
    // outside the table.
    explicit Raid(const std::string& levelText);
    // The level texts the constructor reads (every other text reads as level 0).
    static std::vector<std::string> acceptedTexts();

    std::uint8_t getRaidLevel() const;
    // The REST text of the code; "UNKNOWN" outside the table.
    std::string getRaidLevelStr() const;
    // Whether setRaidLevel takes the firmware's primary level.
    static bool supports(std::uint8_t primary);
    // Sets the code from the firmware's primary level and qualifier: true.
    // Primary 17 with a qualifier other than 0 and 1 keeps the code. False,
    // the code kept, for a primary level that names no level.
    [[nodiscard]] bool setRaidLevel(std::uint8_t primary, std::uint8_t qualifier);
    // The text of the failure of a primary level that names no level.
    static std::string unsupportedText(std::uint8_t primary);
    bool isSpan() const;

private:
    std::uint8_t m_level;
};

} // namespace utils
