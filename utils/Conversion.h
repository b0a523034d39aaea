#pragma once

// Static conversions between controller data and the texts of the REST
// documents: numbers, hexadecimal and byte arrays, Base64, URI and date
// texts, RAID capacities and sizes with their units (powers of 1024).
// None of them throws; invalid input gives 0, false, an empty or partial
// text, or leaves an out value unchanged, as each says.

#include "utility_export.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace utils {

class UTILITY_EXPORT Conversion {
public:
    Conversion() = delete;

    // Numbers and byte arrays (ConversionNumbers.cpp).
    static std::string to_string(std::uint64_t value);
    // 1 when the text is not empty and all decimal digits, else 0.
    static std::uint32_t is_numeric(const char* text);
    // Base from the prefix: "0x" hexadecimal, "0" octal, else decimal.
    static std::int32_t hexStringto_int(const char* text);
    // The text read as a decimal integer is not 0 ("1" true, "true" false).
    static bool to_bool(const std::string& text);
    static std::string U16ToHexString(std::uint16_t value);      // 0x00ff
    static std::string U64ToHexString(std::uint64_t value);      // 0xff
    static std::string U64ToUpperHexString(std::uint64_t value); // 0xFF
    // Upper-case hex pairs up to the length or the first zero byte.
    static std::string toHexDump(const std::uint8_t* bytes, std::uint32_t length);
    // Characters up to the length or the first zero byte, trimmed at both ends.
    static std::string S8ArrayToString(const char* bytes, std::uint32_t length);
    // Characters up to the length or the first zero byte, all white space removed.
    static std::string U8ArrayToString(const std::uint8_t* bytes, std::uint32_t length);

    // Base64, standard alphabet with "=" padding (Base64.cpp).
    static std::string encodeStringtoBase64(const std::string& text);
    static void encodeblock(const std::uint8_t in[3], char out[4], int length);
    // Decodes up to the first "=" or character outside the alphabet.
    static std::string decodeStringtoBase64(const std::string& text);
    static void decodeblock(const std::uint8_t in[4], std::uint8_t out[3]);

    // Texts (ConversionText.cpp).
    // Replaces the first occurrence in `text` itself and returns a copy.
    static std::string replaceString(std::string& text, const std::string& search,
                                     const std::string& replacement);
    // The path without as many leading characters as the configured uri_prefix has.
    static std::string trimPrefixURI(const std::string& path);
    // "Mar  7 2015", "09:05:03", "03" -> "2015-03-07T09:05:03"; double quotes
    // are removed from the date and time texts in place. A date shorter than
    // 7 characters gives an empty text.
    static std::string convertANSIDateToOrvikDate(std::string& date, std::string& time, std::string& month);

    // Controller seconds since 2000-01-01 as wall-clock time without the
    // daylight-saving hour (ControllerTime.cpp); per-thread record, null when
    // out of range.
    static std::tm* rtcToTimePtr(std::uint32_t controllerSeconds);

    // RAID capacities by level code (RaidCapacity.cpp). A drive count below
    // what the level needs gives 0.
    static double processSizeForRaidLevel(double driveSize, std::uint8_t raidLevel, std::uint16_t driveCount);
    // 2^64 - 1 (and an error line) for a level other than 0, 1, 5, 6, 17.
    static std::uint64_t calculateArraySizeInBlocks(std::uint64_t driveBlocks, std::uint16_t driveCount,
                                                    std::uint8_t raidLevel);

    // Sizes and units "B" ... "ZB" (SizeConversion.cpp).
    static double round(double value); // halves away from zero
    static double my_round(double value, double places);
    static void convertSizeInBlocksToSuitableUnits(std::uint64_t blocks, double& value, std::string& unit);
    // Block size 0 or 512 means 512 bytes; the value is not rounded.
    static void convertSizeInBlocksToSuitableUnitsUsingBlocks(std::uint64_t blocks, double& value,
                                                              std::string& unit, std::uint32_t blockSize);
    static void convertSizeInBlocksToDisplayUnits(std::uint64_t blocks, std::uint64_t& value,
                                                  std::string& unit);
    static void convertSizeFromBytes(std::uint32_t bytes, std::uint16_t& value, std::string& unit);
    static void convertSizeFromBytes(std::uint16_t bytes, std::uint16_t& value, std::string& unit);
    static void convertStripeSize(std::uint16_t kilobytes, std::uint16_t& value, std::string& unit);
    static void convertSizeFromMB(double megabytes, double& value, std::string& unit);
    // Leaves `megabytes` unchanged for an unknown unit and for a value that is
    // negative, not a number or not below 2^32.
    static void convertSizeInMB(double value, const std::string& unit, double& megabytes);
    // A value counted in the steps of a coarser field (blocks, seconds),
    // taken whole or not at all: `value` times `stepsPerUnit` when that is a
    // whole count from 0 to `maximum`, within what a decimal written in
    // binary may miss by (a millionth of a millionth of the count). False, leaving
    // `steps`, for a value that is negative or not a number, a count beyond
    // `maximum`, a count off a whole one by more (0.25, 0.5, 0.9999 of a
    // step) and a value above 0 that comes to 0 steps (1e-300).
    static bool toWholeSteps(double value, double stepsPerUnit, double maximum, std::uint64_t& steps);
    // A size in whole blocks (toWholeSteps, one block a step). Leaves
    // `blocks` unchanged for an unknown unit ("B" included), a block size
    // below 1024 other than 0 and 512, and a size that is negative, not a
    // number, no whole number of blocks or more blocks than 64 bits hold.
    static void convertSizeToBlocks(std::uint64_t& blocks, double size, const std::string& unit,
                                    std::uint16_t blockSize);
    // Upper-cases and trims `unit` in place, then expresses the value in KB
    // (or in B when below 1 KB). An unknown unit leaves `result` unchanged.
    static void convertSizeToKB(std::uint16_t value, std::uint32_t& result, std::string& unit);
};

} // namespace utils
