/*
 * Maps a controller's library type to the short text that brokers answer with; the result can be
 * null, so callers test it before copying.
 */
#include "repository/Broker.h"

#include "controllerlib/EntryPoints.h"

namespace repository {

const char* libraryTypeText(uint8_t libraryType)
{
    switch (libraryType) {
    case drovex::kLibMain:
        return "BK";
    case drovex::kLibGX2:
        return "GX2";
    case drovex::kLibGX3:
        return "GX3";
    case drovex::kLibZQ:
        return "ZQ";
    case drovex::kLibSoftRaid:
        return "YGV";
    default:
        return nullptr;
    }
}

} // namespace repository
