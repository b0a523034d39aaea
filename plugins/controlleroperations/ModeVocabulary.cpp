/*
 * Translates between controller codes and the texts of the REST interface. The option and SMART
 * tables serve both directions, with the array index as the code, so reordering or inserting an
 * entry changes what is read and what is written. Personality codes are not consecutive and go
 * through a switch, in one direction only.
 */
#include "plugins/controlleroperations/ModeVocabulary.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "utils/Logger.h"

#include <iterator>

namespace plugins {
namespace ctrlops {

using JC = constants::JsonConstants;

namespace {

// By option code 0 to 6.
const char* const OPTIONS[] = {JC::NONE,
                               JC::BEHAVIOR_MODE_SINGLE_SSC_R0,
                               JC::BEHAVIOR_MODE_SINGLE_NON_SSC_R0,
                               JC::BEHAVIOR_MODE_SSC_NONSSC_RO,
                               JC::BEHAVIOR_MODE_SINGLE_R0_ALL_PDS,
                               JC::EPD,
                               JC::EPD_PASSTHROUGH_JBOD};
// By SMART field value 0 to 3.
const char* const SMART_MODES[] = {JC::VALUE_DEFAULT, JC::DISABLED_U, JC::SMART_MODE_UNIT_ATTENTION,
                                   JC::SMART_MODE_RECOVERED_ERROR};

// The names passed in differ from the functions' own names, so search a log for the text given
// here.
void logEntry(const char* name)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerOperationsPlugin::%1%") % name;
}

} // namespace

std::string personalityText(std::uint8_t code)
{
    logEntry("getPersonalityMode");
    // Codes are matched whole, not bit by bit: 3 is neither 1 nor 2 and gives "NONE".
    switch (code) {
    case drovex::personalityinfo::kModeRaid:
        return JC::PERSONALITY_DEFAULT_RAID;
    case drovex::personalityinfo::kModeHba:
        return JC::HBA;
    case drovex::personalityinfo::kModeSds:
        return JC::SDS;
    case drovex::personalityinfo::kModeJbod:
        return JC::EPD_PASSTHROUGH_JBOD;
    default:
        return JC::NONE;
    }
}

std::string behaviorOptionText(std::uint16_t code)
{
    logEntry("getBehaviorConfigOption");
    // The bound check comes before the index. Code 7 gives "NONE", which behaviorOptionValue turns
    // into 0, so unknown codes do not survive a round trip.
    return code < std::size(OPTIONS) ? OPTIONS[code] : JC::NONE;
}

std::string smartModeText(const std::vector<std::uint8_t>& behaviorRecord)
{
    logEntry("getBehaviorSmartMode");
    const drovex::ConstRecord record(behaviorRecord.data(), behaviorRecord.size());
    // The mask keeps the index within the four entries. The record must be long enough to hold the
    // field.
    return SMART_MODES[record.get(drovex::autoconfig::kSmartMode) & 3];
}

int smartModeValue(const std::string& text)
{
    logEntry("getBehaviorSmartModeValue");
    for (std::size_t i = 0; i < std::size(SMART_MODES); ++i) {
        if (text == SMART_MODES[i]) {
            return static_cast<int>(i);
        }
    }
    // The same value as "DEFAULT", so a caller that must reject unknown text has to check it
    // beforehand.
    return 0;
}

bool isBehaviorOptionText(const std::string& text)
{
    logEntry("isSupportedBehaviorMode");
    // Leaves two entries in the log, its own and that of the lookup.
    return behaviorOptionValue(text) != UNKNOWN_BEHAVIOR_OPTION;
}

std::uint16_t behaviorOptionValue(const std::string& text)
{
    logEntry("getSupportedBehaviorModeValue");
    for (std::size_t i = 0; i < std::size(OPTIONS); ++i) {
        if (text == OPTIONS[i]) {
            return static_cast<std::uint16_t>(i);
        }
    }
    // Lies outside the table's codes 0 to 6, so it cannot be mistaken for "NONE", which is 0.
    return UNKNOWN_BEHAVIOR_OPTION;
}

} // namespace ctrlops
} // namespace plugins
