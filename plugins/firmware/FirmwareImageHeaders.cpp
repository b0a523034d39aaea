/*
 * Walks the chain of component headers in an image file and appends one JSON object per component
 * to the caller's array. readFWheaders keeps the current position, reads a header there with
 * readAt, follows the header's offsets with textAt, then moves on by the header's length. No
 * status is returned, so a file that fails to open and one without a known header both just add
 * nothing.
 */
#include "plugins/firmware/FirmwareImageHeaders.h"

#include "plugins/support/FirmwareFiles.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/FirmwareImage.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"
#include "utils/StringHelper.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace firmware {

namespace {

using JC = constants::JsonConstants;

// Reads `length` bytes at `position`; false when the file holds fewer.
bool readAt(const utils::RegularFile& file, std::uint64_t position, std::size_t length,
            std::vector<char>& bytes)
{
    bytes.assign(length, '\0');
    const std::size_t read = file.readAt(position, bytes.data(), length);
    // Shrinks to what was really read, so after a short read the buffer holds no padding; textAt
    // relies on this.
    bytes.resize(read);
    return read == length;
}

// The text at `position`: up to its first zero byte, at most 49 characters,
// never past `fileLength`; empty when `position` lies outside the file.
std::string textAt(const utils::RegularFile& file, std::uint64_t position, std::uint64_t fileLength)
{
    // Must come before the unsigned subtraction below, which would wrap for a position past the
    // end.
    if (position >= fileLength) {
        return std::string();
    }
    const std::uint64_t room = fileLength - position;
    const std::size_t length = static_cast<std::size_t>(
        room < drovex::fwimage::kMaxVersionLength ? room : drovex::fwimage::kMaxVersionLength);
    std::vector<char> bytes;
    // The result can be ignored: a short read only gives a shorter text.
    readAt(file, position, length, bytes);
    const drovex::ConstRecord record(bytes.data(), bytes.size());
    std::string text = record.text(drovex::TextField{0, record.size()});
    utils::StringHelper::trim(text);
    return text;
}

} // namespace

void readFWheaders(const std::string& path, json::Array& components)
{
    namespace fw = drovex::fwimage;
    // Only the components' room can run out here: the file keeps the components read so far, and the list of
    // uploaded files goes on with the next.
    try {
        utils::RegularFile file;
        std::string error;
        if (file.open(path, support::MAX_FIRMWARE_IMAGE_BYTES, error) != utils::RegularFileStatus::Ok) {
            utils::formatted_log_t(utils::ERROR, "reading failed %1%") % path;
            utils::formatted_log_t(utils::DEBUG, "%1%") % error;
            return;
        }
        const std::uint64_t fileLength = file.size();
        std::uint64_t position = 0;
        std::vector<char> header;
        while (position < fileLength) {
            // Subtracting cannot wrap, as the loop condition keeps position below fileLength.
            if (fileLength - position < fw::kDescribedHeaderSize ||
                !readAt(file, position, fw::kDescribedHeaderSize, header)) {
                break;
            }
            const drovex::ConstRecord h(header.data(), header.size());
            if (!support::isKnownImageSignature(static_cast<std::uint32_t>(h.u32(0)))) {
                break;
            }
            std::string id = h.text(fw::kName);
            utils::StringHelper::trim(id);
            // The offsets count from this component's header, not from the file's start: a header
            // at 4096 with offset 64 has its text at 4160.
            const std::string build = textAt(file, position + h.get(fw::kVersionOffset), fileLength);
            const std::string date = textAt(file, position + h.get(fw::kDateOffset), fileLength);
            const std::string time = textAt(file, position + h.get(fw::kTimeOffset), fileLength);
            json::Object component;
            component[JC::ID] = json::String(id);
            component[JC::BUILD] = json::String(build);
            // The "T" is added even when both texts are empty, so the date is then just "T".
            std::string dateTime = date;
            dateTime.append("T").append(time);
            component[JC::DATE] = json::String(dateTime);
            component[JC::DESC] = json::String("");
            components.Insert(component);

            const std::uint64_t length = h.get(fw::kLength);
            // A zero length would leave position where it is and repeat this header forever; the
            // component itself is already in the list.
            if (length == 0) {
                break;
            }
            position += length;
        }
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "reading the headers of %1% ended: %2%") % path % error.what();
    }
}

} // namespace firmware
} // namespace plugins
