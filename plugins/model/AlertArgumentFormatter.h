#pragma once

// The texts of an event's arguments: the localized value texts (states,
// policies, modes, device and key types, dates) and the argument formatter
// that turns an event's positional "parameters" into one text per argument
// by its argument kind ("argType", 0 to 53). Display words come from the
// alert-parameter table: the formatter names fixed upper-case keys and a key
// the table lacks stands for itself (with a warning line).
//
// One core serves both users of these texts: the alert localization of the
// long poll and the monitor's alert description. What differs between them
// is the policy.

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace utils {
class KeyValueParser;
}

namespace plugins {

namespace model {

struct HUBREX_EXPORT AlertArgumentPolicy {
    // Kind 1 (CDB_SENSE) needs at least this many parameters.
    std::size_t cdbSenseMinimumCount;
    // After a failure the texts made before it stay in the caller's array;
    // otherwise the caller's array stays untouched.
    bool keepTextsOnFailure;

    // The long poll's alert localization: at least 3, texts stay.
    static AlertArgumentPolicy localization();
    // The monitor's alert description: at least 4, the array stays untouched.
    static AlertArgumentPolicy description();
};

class HUBREX_EXPORT AlertArgumentFormatter {
public:
    using Stream = std::stringstream;

    // `table` may be null: every key then stands for itself.
    AlertArgumentFormatter(const utils::KeyValueParser* table, AlertArgumentPolicy policy);

    // Appends one JSON string per argument text of an event of kind `kind`.
    // A wrong count or an unknown kind is logged at the critical level and
    // appends nothing; an element of the wrong type raises json::Exception.
    void getEventArgsLocFormat(int kind, const json::Array& parameters, json::Array& texts) const;

    // --- Single values ---
    std::string getControllerMode(std::uint32_t value) const;
    std::string getLDStateLocFormat(std::uint32_t value) const;
    std::string getPDStateLocFormat(std::uint32_t value) const;   // ends in "; "
    std::string getPowerStateLocFormat(std::int32_t value) const; // ends in "; "
    std::string getDevicetypeLocFormat(std::uint32_t value) const;
    std::string getKeyTypeLocFormat(std::int32_t value) const;
    std::string getAutoConfigOption(std::uint32_t value) const;
    // day-month-year hour:minute:second of the argument's "date".
    static std::string getDateStandardFormat(const json::Object& time);

    // --- Comparers of two values of one virtual-drive property ---
    void checkDefaultReadCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkDefaultWriteCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkDefaultIoCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkCurrentReadCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkCurrentWriteCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkCurrentIoCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkAccessPolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkDiskCachePolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkBgi(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkAutoSnapshot(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;
    void checkDisableAutoDeleteOldestPIT(std::uint32_t first, std::uint32_t second, Stream* a,
                                         Stream* b) const;
    void checkHAVDPolicy(std::uint32_t first, std::uint32_t second, Stream* a, Stream* b) const;

    // --- The alert message of an event ---
    // The head: the entry's "ctrlId" label directly followed by the
    // controller id text, " ", the entry's "description" and " ". A member
    // that is missing or of another type reads as empty.
    static std::string alertHead(const json::Object& entry, const std::string& controllerId);
    // The head, then each label of the entry's "parameters" followed by " "
    // and, while there are texts, the text at its position and " ".
    static std::string alertMessage(const json::Object& entry, const std::string& controllerId,
                                    const json::Array& texts);

    // A number as its text: six significant digits, general notation
    // ("12", "2.5", "1.23457e+06").
    static std::string numberText(double value);
    // The display text of a key (the key itself when the table lacks it).
    std::string text(const std::string& key) const;

private:
    void appendTexts(int kind, const json::Array& parameters, json::Array& texts) const;
    void appendPropertyChanges(const json::Array& parameters, json::Array& texts) const;

    const utils::KeyValueParser* m_table;
    AlertArgumentPolicy m_policy;
};

} // namespace model
} // namespace plugins
