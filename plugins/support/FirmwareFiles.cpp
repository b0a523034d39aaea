/*
 * Resolves the configured upload folder, builds the path of one upload in it, and recognises image
 * signature words by comparing them with a single table of texts. The path of an upload takes
 * firmwareFolder first and then firmwareFilePath, which does not check the id itself.
 */
#include "plugins/support/FirmwareFiles.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"

#include <algorithm>
#include <cstring>

namespace plugins {
namespace support {

namespace {

const char* const UPLOAD_FOLDER = "/server/upload_files";

// Image signature words of the controller families, four characters each;
// the first two name the family (FirmwareImageFamily.h).
const char* const SIGNATURES[] = {"BKFW", "BKAP", "BKBI", "BKNV", "BKBT", "BKPC", "BKHI",
                                  "BKSB", "BKCF", "PZFW", "PZAP", "PZNV", "GXFW", "GXAP",
                                  "GXBI", "GXNV", "G2FW", "ZQFW", "YGFW"};

// The first character lands in the lowest byte whatever the host's byte order: "BKFW" gives
// 0x57464B42. Going through unsigned char keeps a negative char from spreading its sign into the
// higher bytes.
std::uint32_t wordOf(const char* text)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

std::string installHome()
{
    std::string home;
    if (utils::System::get_instance()->getOrvikHomePath(home) != 0) {
        home.clear();
    }
    // Trailing slashes go because firmwareFolder adds its own separator; a home of "/" alone is
    // kept.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

} // namespace

std::string firmwareFolder()
{
    std::string configured = utils::Preferences::get_instance()->get_firmware_file_loc();
    // This value begins with a slash, so it must be caught before the test below, which would let
    // it pass as absolute. The match is exact: with a slash at its end it is returned as it
    // stands.
    if (configured == UPLOAD_FOLDER) {
        return installHome() + configured;
    }
    if (configured.empty() || configured.front() != '/') {
        return installHome() + "/" + configured;
    }
    return configured;
}

bool isUploadId(const std::string& id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string firmwareFilePath(const std::string& folder, const std::string& id)
{
    const std::string last = id.empty() ? std::string() : id.substr(id.size() - 1);
    // Upload "1207" in "/data/fw" is "/data/fw/7/1207".
    return folder + "/" + last + "/" + id;
}

bool isKnownImageSignature(std::uint32_t word)
{
    for (const char* signature : SIGNATURES) {
        if (wordOf(signature) == word) {
            return true;
        }
    }
    return false;
}

const char* const* imageSignatureWords(std::size_t& count)
{
    // The count follows the table, so a word added there needs no change here.
    count = sizeof(SIGNATURES) / sizeof(SIGNATURES[0]);
    return SIGNATURES;
}

} // namespace support
} // namespace plugins
