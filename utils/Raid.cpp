/*
 * Translates a RAID level between its text, a one-byte code and a pair of primary level and
 * qualifier. The object stores just the code; two separate tables serve reading and showing, since
 * several texts share a code and several codes share a text.
 */
#include "utils/Raid.h"

#include "utils/Logger.h"

namespace utils {

namespace {

struct LevelText {
    std::uint8_t code;
    const char* text;
};

// The texts a constructor accepts, with their codes.
const LevelText kAccepted[] = {
    {0, "0"},   {0, "00"},       {1, "1"},     {5, "5"},   {6, "6"},   {10, "10"},
    {17, "1E"}, {18, "1E_RLQ)"}, {23, "1-EC"}, {50, "50"}, {60, "60"},
};

// The text each known code shows.
const LevelText kShown[] = {
    {0, "0"},  {1, "1"},  {5, "5"},     {6, "6"},   {10, "10"},
    {17, "1"}, {18, "1"}, {23, "1-EC"}, {50, "50"}, {60, "60"},
};

} // namespace

// The match is exact. A text that is not in the table leaves code 0, the same as "0" and "00".
Raid::Raid(const std::string& levelText) : m_level(0)
{
    for (const LevelText& entry : kAccepted) {
        if (levelText == entry.text) {
            m_level = entry.code;
            return;
        }
    }
}

std::vector<std::string> Raid::acceptedTexts()
{
    std::vector<std::string> texts;
    for (const LevelText& entry : kAccepted) {
        texts.push_back(entry.text);
    }
    return texts;
}

std::uint8_t Raid::getRaidLevel() const
{
    return m_level;
}

// Does not always give back the constructor's text: "1E" is stored as 17 and shown as "1". A code
// without an entry gives "UNKNOWN".
std::string Raid::getRaidLevelStr() const
{
    for (const LevelText& entry : kShown) {
        if (m_level == entry.code) {
            return entry.text;
        }
    }
    return "UNKNOWN";
}

// Judges primary levels, not stored codes: 10, 18, 50 and 60 are refused here although the
// constructor can store them.
bool Raid::supports(std::uint8_t primary)
{
    switch (primary) {
    case 0:
    case 1:
    case 5:
    case 6:
    case 17:
    case 23:
        return true;
    default:
        return false;
    }
}

// The primary level and its qualifier: the two fields of one record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool Raid::setRaidLevel(std::uint8_t primary, std::uint8_t qualifier)
{
    if (!supports(primary)) {
        // Widened so that it is logged as a number; a std::uint8_t would print as a character.
        const unsigned int level = primary;
        formatted_log_t(DEBUG, "Unsupported or invalid Raidlevel %1%") % level;
        // The level held before stays in place.
        return false;
    }
    // Only primary 17 depends on the qualifier: (17, 0) is stored as 18 and (17, 1) as 17, while
    // (5, 1) is simply 5.
    if (primary != 17) {
        m_level = primary;
    } else if (qualifier == 0) {
        m_level = 18;
    } else if (qualifier == 1) {
        m_level = 17;
    }
    return true;
}

std::string Raid::unsupportedText(std::uint8_t primary)
{
    return "Unsupported or invalid Raidlevel = " + std::to_string(static_cast<unsigned int>(primary));
}

bool Raid::isSpan() const
{
    return false;
}

} // namespace utils
