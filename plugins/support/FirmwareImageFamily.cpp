/*
 * Finds the controller family of a firmware image from the signature words in it, and words the
 * refusal when that family is not the controller's. imageFamily scans the image and hands each
 * word to familyOfSignature, which maps the first two characters only of words in the
 * FirmwareFiles table. A word added to that table with a new prefix needs an entry in PREFIXES
 * too, or it counts as no family.
 */
#include "plugins/support/FirmwareImageFamily.h"

#include "plugins/support/FirmwareFiles.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/FirmwareImage.h"

namespace plugins {
namespace support {

namespace {

// The first two characters of a signature word and the family they name.
struct FamilyPrefix {
    const char* prefix;
    const char* family;
};

const FamilyPrefix PREFIXES[] = {
    {"BK", "BK"}, {"PZ", "BK"}, {"GX", "GX3"}, {"G2", "GX2"}, {"ZQ", "ZQ"}, {"YG", "YGV"},
};

} // namespace

std::string familyOfSignature(std::uint32_t word)
{
    // The whole word has to be known: "BKZZ" begins like a family's word but names none.
    if (!isKnownImageSignature(word)) {
        return std::string();
    }
    // The low byte is the first character: "GXFW" is 0x57465847, so 0x47 'G' and 0x58 'X' give
    // "GX3".
    const char first = static_cast<char>(word & 0xFF);
    const char second = static_cast<char>((word >> 8) & 0xFF);
    for (const FamilyPrefix& p : PREFIXES) {
        if (p.prefix[0] == first && p.prefix[1] == second) {
            return p.family;
        }
    }
    return std::string();
}

std::string imageFamily(const std::uint8_t* image, std::size_t length)
{
    const drovex::ConstRecord record(image, length);
    std::string family;
    for (std::size_t block = 0; block < length; block += drovex::fwimage::kBlockSize) {
        for (std::size_t offset : drovex::fwimage::kSignatureOffsets) {
            // block is below length here, so the subtraction cannot wrap. Positions that a short
            // last block does not hold are skipped, and the scan goes on.
            if (offset > length - block || !record.contains(block + offset, 4)) {
                continue;
            }
            const std::string found =
                familyOfSignature(static_cast<std::uint32_t>(record.u32(block + offset)));
            if (found.empty()) {
                continue;
            }
            // "BKFW" and "PZAP" agree, as both map to "BK"; "BKFW" and "GXFW" do not, and one such
            // conflict settles the whole image.
            if (!family.empty() && found != family) {
                return std::string();
            }
            family = found;
        }
    }
    return family;
}

std::string imageMismatch(const std::string& imageFamily, const std::string& controllerFamily)
{
    // Tested before the comparison, so that an image of no family never fits a controller whose
    // family is empty as well.
    if (imageFamily.empty()) {
        return "the file is no firmware image of any controller family (no signature word of one family "
               "at its signature positions)";
    }
    if (imageFamily != controllerFamily) {
        return "the image is made for " + imageFamily + " controllers, and this is a " +
               (controllerFamily.empty() ? std::string("controller of unknown family")
                                         : controllerFamily + " controller");
    }
    return std::string();
}

} // namespace support
} // namespace plugins
