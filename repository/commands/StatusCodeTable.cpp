/*
 * Translates numeric statuses into the texts of program status codes. A constant table of ranges
 * is expanded into a map with one entry per status, keyed by the status in hexadecimal. Building
 * and looking up form the key with the same helper, so the two always agree. One mutex guards
 * building, freeing and reading the map, which may therefore come and go while other threads ask
 * for texts. The texts are string literals outside the map, so a pointer already handed out
 * survives the freeing.
 */
#include "repository/commands/StatusCodeTable.h"

#include "utils/Logger.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace repository::commands {

namespace {

// Both ends belong to the range: {41, 46} stands for six statuses, {12, 12} for one. `text` must
// be a literal or live as long as the process, because only the pointer is copied into the map and
// on to callers.
struct StatusRange {
    uint32_t first;
    uint32_t last;
    const char* text;
};

// Statuses by the program status code they map to. 1046 (the controller's
// edition lacks DCMD pass-through) reads as "not supported".
const StatusRange kStatusRanges[] = {
    {1, 2, "0x11001"},         {6, 6, "0x11001"},         {22, 22, "0x11001"},
    {41, 46, "0x11001"},       {55, 56, "0x11001"},       {60, 60, "0x11001"},
    {92, 92, "0x11001"},       {96, 98, "0x11001"},       {124, 124, "0x11001"},
    {132, 132, "0x11001"},     {1028, 1030, "0x11001"},   {1038, 1039, "0x11001"},
    {2048, 2048, "0x11001"},   {24583, 24583, "0x11001"}, {33028, 33028, "0x11001"},
    {33310, 33310, "0x11001"}, {12, 12, "0x11002"},       {35, 35, "0x11002"},
    {1037, 1037, "0x11002"},   {1040, 1043, "0x11002"},   {24590, 24591, "0x11002"},
    {32778, 32778, "0x11002"}, {33292, 33292, "0x11002"}, {34, 34, "0x11003"},
    {27, 27, "0x11004"},       {50, 50, "0x11004"},       {255, 255, "0x11004"},
    {32773, 32773, "0x11004"}, {33330, 33330, "0x11004"}, {5, 5, "0x11005"},
    {39, 39, "0x11005"},       {51, 51, "0x11005"},       {53, 53, "0x11005"},
    {57, 57, "0x11005"},       {62, 62, "0x11005"},       {66, 77, "0x11005"},
    {79, 84, "0x11005"},       {94, 94, "0x11005"},       {100, 102, "0x11005"},
    {107, 113, "0x11005"},     {118, 118, "0x11005"},     {120, 122, "0x11005"},
    {125, 125, "0x11005"},     {127, 131, "0x11005"},     {136, 137, "0x11005"},
    {24589, 24589, "0x11005"}, {32781, 32788, "0x11005"}, {32791, 32791, "0x11005"},
    {33033, 33045, "0x11005"}, {33047, 33047, "0x11005"}, {15, 15, "0x11006"},
    {54, 54, "0x11006"},       {85, 86, "0x11006"},       {3, 4, "0x11007"},
    {9, 9, "0x11007"},         {16, 21, "0x11007"},       {25, 25, "0x11007"},
    {30, 30, "0x11007"},       {36, 36, "0x11007"},       {38, 38, "0x11007"},
    {40, 40, "0x11007"},       {48, 49, "0x11007"},       {59, 59, "0x11007"},
    {64, 65, "0x11007"},       {78, 78, "0x11007"},       {87, 88, "0x11007"},
    {103, 106, "0x11007"},     {135, 135, "0x11007"},     {24584, 24584, "0x11007"},
    {32779, 32780, "0x11007"}, {32793, 32793, "0x11007"}, {33025, 33025, "0x11007"},
    {33031, 33032, "0x11007"}, {33046, 33046, "0x11007"}, {33048, 33048, "0x11007"},
    {23, 24, "0x11008"},       {28, 29, "0x11008"},       {37, 37, "0x11008"},
    {58, 58, "0x11008"},       {63, 63, "0x11008"},       {115, 115, "0x11008"},
    {117, 117, "0x11008"},     {119, 119, "0x11008"},     {133, 134, "0x11008"},
    {24579, 24581, "0x11008"}, {24586, 24586, "0x11008"}, {32796, 32796, "0x11008"},
    {32802, 32804, "0x11008"}, {33029, 33029, "0x11008"}, {26, 26, "0x11009"},
    {31, 31, "0x11009"},       {95, 95, "0x11009"},       {114, 114, "0x11009"},
    {123, 123, "0x11009"},     {24585, 24585, "0x11009"}, {32795, 32795, "0x11009"},
    {33027, 33027, "0x11009"}, {33306, 33306, "0x11009"}, {89, 89, "0x1100A"},
    {116, 116, "0x1100A"},     {7, 7, "0x15001"},         {10, 11, "0x15001"},
    {13, 14, "0x15001"},       {32, 33, "0x15001"},       {47, 47, "0x15001"},
    {52, 52, "0x15001"},       {61, 61, "0x15001"},       {90, 91, "0x15001"},
    {93, 93, "0x15001"},       {99, 99, "0x15001"},       {126, 126, "0x15001"},
    {1031, 1036, "0x15001"},   {1044, 1045, "0x15001"},   {24578, 24578, "0x15001"},
    {24587, 24588, "0x15001"}, {32776, 32777, "0x15001"}, {32789, 32790, "0x15001"},
    {32792, 32792, "0x15001"}, {32797, 32797, "0x15001"}, {32800, 32800, "0x15001"},
    {32805, 32807, "0x15001"}, {32812, 32812, "0x15001"}, {33026, 33026, "0x15001"},
    {33030, 33030, "0x15001"}, {32775, 32775, "0x15002"}, {8, 8, "0x15003"},
    {1025, 1027, "0x15003"},   {2047, 2047, "0x15003"},   {24577, 24577, "0x15003"},
    {24582, 24582, "0x15003"}, {32770, 32772, "0x15003"}, {32774, 32774, "0x15003"},
    {32794, 32794, "0x15003"}, {32798, 32799, "0x15003"}, {32801, 32801, "0x15003"},
    {32808, 32811, "0x15003"}, {1046, 1046, "0x11005"},
};

// A local static is created at the first call, and C++ makes that creation thread-safe, so the
// order in which files are initialised does not matter.
std::mutex& mapMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A null pointer means that the map does not exist. It returns a reference so that callers can set
// or reset the pointer itself, and they must hold mapMutex for as long as they use it.
std::unique_ptr<std::map<std::string, const char*>>& statusMap()
{
    static std::unique_ptr<std::map<std::string, const char*>> map;
    return map;
}

// Lower-case digits without prefix or leading zeros: 12 gives "c" and 1046 gives "416". A 32-bit
// value needs at most eight digits, so 16 characters are enough.
std::string hexKey(uint32_t status)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%x", status);
    return text;
}

} // namespace

void buildStatusCodeMap()
{
    std::lock_guard<std::mutex> guard(mapMutex());
    // Makes a repeated call harmless: the existing map is kept.
    if (statusMap()) {
        return;
    }
    // Filled as a local first and put in place only when complete. If an allocation throws, the
    // shared pointer stays null and a later call can try again.
    auto map = std::make_unique<std::map<std::string, const char*>>();
    for (const StatusRange& range : kStatusRanges) {
        // The end is included, so `last` must stay below the largest uint32_t value; otherwise the
        // counter would wrap to 0 and the loop would never end.
        for (uint32_t status = range.first; status <= range.last; ++status) {
            // emplace does not overwrite: if two rows covered the same status, the earlier row in
            // the table would win.
            map->emplace(hexKey(status), range.text);
        }
    }
    statusMap() = std::move(map);
}

// May be called when there is no map; resetting a null pointer does nothing. buildStatusCodeMap
// can create the map again afterwards.
void freeStatusCodeMap()
{
    std::lock_guard<std::mutex> guard(mapMutex());
    statusMap().reset();
}

// The answer holds only for the moment of the call, since another thread can build or free the map
// as soon as the lock is released.
bool hasStatusCodeMap()
{
    std::lock_guard<std::mutex> guard(mapMutex());
    return statusMap() != nullptr;
}

const char* statusCodeText(uint32_t status)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "getErrorDesc");
    // Held until the function returns, so the map cannot be freed between the test for it and the
    // search in it.
    std::lock_guard<std::mutex> guard(mapMutex());
    utils::formatted_log_t(utils::DEBUG, " [%1%] %2% ") % "getErrorDesc" % "Acquiring lock: successful";
    const char* text = "Error";
    if (statusMap()) {
        // Status 12 is looked up as "c" and gives "0x11002"; status 0 is looked up as "0", which
        // no row produces, and keeps "Error".
        const auto found = statusMap()->find(hexKey(status));
        if (found != statusMap()->end()) {
            text = found->second;
        }
    }
    utils::formatted_log_t(utils::DEBUG, " [%1%] %2% ") % "getErrorDesc" % "Releasing lock: successful";
    return text;
}

} // namespace repository::commands
