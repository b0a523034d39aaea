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
    // Sets the code from the firmware's primary level and qualifier and
    // returns 0. Primary 17 with a qualifier other than 0 and 1 keeps the
    // code. Throws utils::PluginException (status 1) for an unsupported
    // primary level.
    std::int32_t setRaidLevel(std::uint8_t primary, std::uint8_t qualifier);
    // Whether setRaidLevel takes the primary level.
    static constexpr bool supportsPrimary(std::uint8_t primary)
    {
        return primary == 0 || primary == 1 || primary == 5 || primary == 6 || primary == 17 || primary == 23;
    }
    // The text of the failure setRaidLevel raises for an unsupported primary level.
    static std::string unsupportedText(std::uint8_t primary);
    bool isSpan() const;

private:
    std::uint8_t m_level;
};

} // namespace utils
