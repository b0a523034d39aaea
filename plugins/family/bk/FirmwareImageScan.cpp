/*
 * Checks which family a firmware image belongs to and digs the application version out of it. The
 * version search walks the image as a chain of component headers, each giving the distance to the
 * next, and keeps no state between calls. It does not test the signature itself, so a caller that
 * needs both answers calls both functions.
 */
#include "plugins/family/bk/FirmwareImageScan.h"

#include "plugins/support/FirmwareImageFamily.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/FirmwareImage.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"

namespace plugins {
namespace bk {

namespace {

const char* const BK_FAMILY = "BK";

std::string trimmed(std::string text)
{
    utils::StringHelper::trim(text);
    return text;
}

} // namespace

bool imageHasSignature(const std::uint8_t* image, std::size_t length)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::isValidImageFile");
    return support::imageFamily(image, length) == BK_FAMILY;
}

void applicationVersionOf(const std::uint8_t* image, std::size_t length, bool variantFlag,
                          std::string& version)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getFWAPPVersion");
    using namespace drovex::fwimage;
    std::size_t header = 0;
    while (header < length && length - header >= kHeaderSize) {
        const drovex::ConstRecord component(image + header, length - header);
        const std::size_t next = component.get(kLength);
        if (trimmed(component.text(kName)) == "APP" && (component.get(kVariant) != 0) == variantFlag) {
            // The offset counts from this component's own header, and the record runs to the image
            // end, so the text may lie beyond the component's stated length.
            const std::size_t at = component.get(kVersionOffset);
            if (at < component.size()) {
                const std::size_t available = component.size() - at;
                const std::size_t width = available < kMaxVersionLength ? available : kMaxVersionLength;
                version = trimmed(component.text(at, width));
            }
        }
        // Comparing with the remaining bytes avoids a sum that could overflow; a zero length would
        // repeat the same header forever.
        if (next == 0 || next > length - header) {
            break;
        }
        header += next;
    }
}

} // namespace bk
} // namespace plugins
