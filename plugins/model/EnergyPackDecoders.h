#pragma once

// Field decoders of the energy pack records: each turns the fields of a
// record it is handed into JSON members of the object it is handed, in a
// fixed order, and validates nothing (a record whose command failed never
// reaches them). They keep their names apart from the command-table slots
// of the same names by living in this namespace.

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// The pack type's name from BBUStatus bytes 0 and 1: "No Energypack",
// "KORU", "BBU", "Legacy", "KoruX5", "Koru6" or (type 5, sub-type not 0)
// "Koru-7", "VELQ"; the empty text for codes 7 and above.
HUBREX_EXPORT std::string getbatteryType(const drovex::ConstRecord& status);

// Temperature, voltage, current, the status flags ("detail"), the gas
// gauge, the charger and the charge figures of BBUStatus and BBUCapacity
// (the capacity record is not read for the capacitor module, type 6).
HUBREX_EXPORT void getBBUStatus(const drovex::ConstRecord& status, const drovex::ConstRecord& capacity,
                                json::Object& out);

// Vendor, device, serial, version, chemistry, mode, design capacity and
// voltage and manufacturing date of BBUDesignInfo; `modes` is the mode list
// (empty record: none was read).
HUBREX_EXPORT void getBBUDesignInfo(const drovex::ConstRecord& design, const drovex::ConstRecord& modes,
                                    std::uint8_t packType, json::Object& out);

// A count of seconds as "year", "month", "day" (whole years and months from
// 1 January 2000, 0-based), "hour", "minute", "second". A count whose top
// byte is 0xFF counts its low 24 bits only.
HUBREX_EXPORT void interpretTime(std::uint32_t seconds, json::Object& out);

// 1 for a leap year of the Gregorian calendar, else 0.
HUBREX_EXPORT int isLeapYear(int year);
// The word with its two bytes exchanged.
HUBREX_EXPORT std::uint16_t swapBytes(std::uint16_t word);
// The word's low byte minus '0' (not checked to be a digit; wraps below).
HUBREX_EXPORT std::uint16_t digitValue(std::uint16_t word);

// A manufacturing date: "year-month-dayT00:00:00", each number without
// leading zeros.
HUBREX_EXPORT std::string dateText(std::uint64_t year, std::uint64_t month, std::uint64_t day);

// The text of a fixed-width record field: bytes up to the first zero byte
// or the width, every white-space character removed.
HUBREX_EXPORT std::string fieldText(const drovex::ConstRecord& record, std::size_t offset, std::size_t width);

// The mode-list entry at byte `at` of the list: "id", "retentionHours",
// "serviceLifeInYears", "temperatureRating", "isAutoLearnTransparent".
HUBREX_EXPORT json::Object modeObject(const drovex::ConstRecord& modes, std::size_t at);

} // namespace model
} // namespace plugins
