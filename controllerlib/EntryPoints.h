#pragma once

// The entry points of the four editions of the controller access library,
// their file names in the install home's bin/ folder and their library types.

#include "controllerlib/LibCommand.h"

#include <cstdint>

namespace drovex {

// Library types: which edition serves a controller. A controller id of the
// ZQ, GX3 and GX2 editions carries its type in its top 8 bits.
enum LibraryType : std::uint8_t {
    kLibMain = 0,
    kLibGX2 = 2,
    kLibGX3 = 4,
    kLibZQ = 5,
    kLibSoftRaid = 16, // served by the main edition
};

// Every entry point: one command record in, a status out (low 16 bits; 0 is success).
using ProcessLibCommandFn = int (*)(LibCommandParam* param);

struct EditionInfo {
    LibraryType type;
    const char* fileName; // in <install home>/bin/
    const char* entryPoint;
};

// In the order the repository loads them.
constexpr EditionInfo kEditions[] = {
    {kLibMain, "drovex.so", "ProcessLibCommand"},
    {kLibZQ, "drovexzq.so", "ProcessLibCommandZQ"},
    {kLibGX3, "drovexgx-3.so", "ProcessLibCommandGX3"},
    {kLibGX2, "drovexgx-2.so", "ProcessLibCommandGX2"},
};

inline constexpr std::uint8_t libraryTypeOfId(std::uint32_t ctrlId)
{
    return static_cast<std::uint8_t>(ctrlId >> 24);
}

} // namespace drovex

extern "C" {
int ProcessLibCommand(drovex::LibCommandParam* param);
int ProcessLibCommandZQ(drovex::LibCommandParam* param);
int ProcessLibCommandGX3(drovex::LibCommandParam* param);
int ProcessLibCommandGX2(drovex::LibCommandParam* param);
}
