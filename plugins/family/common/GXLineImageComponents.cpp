// The image components of the GX2 and ZQ documents: each with an empty
// "description"; the ZQ document splits the BIOS version into the BIOS and
// EFI builds and writes the NVDATA version in hexadecimal.
#include "plugins/family/common/GXLineDocument.h"

#include "plugins/family/common/GX3FirmwareSection.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace plugins {
namespace gx2 {

using gx3::DocumentLine;

namespace {

const char* const ID_BIOS = "BIOS";
const char* const ID_NVDATA = "NVDATA";

} // namespace

// The EFI part is cut to the length of the BIOS part, so "6.36_7.01_x" gives "6.36" and "7.01". A
// "_" at the very end gives an empty EFI build, since substr accepts a start equal to the size.
BiosBuilds splitBiosVersion(const std::string& version)
{
    const std::size_t separator = version.find('_');
    utils::formatted_log_t(utils::DEBUG, "strOrigVersion:%1%") % version;
    if (separator == std::string::npos) {
        return {version, ""};
    }
    BiosBuilds builds;
    builds.bios = version.substr(0, separator);
    builds.efi = version.substr(separator + 1, builds.bios.size());
    utils::formatted_log_t(utils::DEBUG, "strBIOSVersion:%1% strEFIVersion:%2%") % builds.bios % builds.efi;
    return builds;
}

// The loop handles the piece before looking for an end, so it runs at least once. An empty piece
// counts as 0: "" gives "00" and "3." gives "03.00".
std::string nvdataBuild(const std::string& version)
{
    std::string build;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        const std::string piece =
            version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const int n = std::atoi(piece.c_str());
        // Room for the eight hexadecimal digits of a 32-bit value and the closing null.
        char digits[9];
        std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(n));
        // Values from 0 to 15 print as one digit and need the leading zero: 10 prints as "a" and
        // becomes "0a", while 16 prints as "10" and stays.
        if (n <= 15) {
            build += "0";
        }
        build += digits;
        if (dot == std::string::npos) {
            break;
        }
        build += ".";
        start = dot + 1;
    }
    // "%x" writes lower-case letters, so the whole text is raised once at the end; digits and dots
    // do not change. The parameter is unsigned char because toupper is undefined for negative
    // values other than EOF.
    std::transform(build.begin(), build.end(), build.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return build;
}

void writeImageComponents(const drovex::ConstRecord& info, DocumentLine line, json::ArrayBuilder& components)
{
    auto add = [&](const std::string& id, const std::string& build, const std::string& date) {
        gx3::addImageComponent(components, id, build, date, true);
    };
    const std::size_t count = gx3::imageComponentCount(info);
    for (std::size_t i = 0; i < count; ++i) {
        const char* id = gx3::imageComponentId(gx3::imageComponentName(info, i));
        // A component without a known id is left out. The test must stay ahead of the
        // std::string(id) comparisons, which may not be given a null pointer.
        if (id == nullptr) {
            continue;
        }
        const std::string version = gx3::imageComponentVersion(info, i);
        const std::string date = gx3::imageComponentDate(info, i);
        if (line == DocumentLine::ZQ && std::string(id) == ID_BIOS) {
            // One component of the record becomes two elements with the same date. The "EFI"
            // element is added even when the version has no "_" and its build is empty.
            const BiosBuilds builds = splitBiosVersion(version);
            add(ID_BIOS, builds.bios, date);
            add("EFI", builds.efi, date);
        } else if (line == DocumentLine::ZQ && std::string(id) == ID_NVDATA) {
            add(ID_NVDATA, nvdataBuild(version), date);
        } else {
            add(id, version, date);
        }
    }
    // The package is not part of the loop: it comes last for both lines, whatever the component
    // count, with its date taken from one fixed component.
    add("PACKAGE", gx3::packageVersion(info), gx3::imageComponentDate(info, gx3::PACKAGE_DATE_COMPONENT));
}

} // namespace gx2
} // namespace plugins
