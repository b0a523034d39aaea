// Firmware flash (the library command and the DCMD sequence) and link speeds.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/FirmwareImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::uint32_t kFlashChunk = 32768;
constexpr std::uint32_t kMaxImage = fwimage::kMaxImageSize;

// An image that holds this tag at its start, or right after the signature
// word at its start, names its package version in the 32 bytes after the
// tag; any other image keeps the version.
const char kVersionTag[] = "SIMFWPKG";
constexpr std::size_t kVersionTagSize = sizeof(kVersionTag) - 1;
constexpr std::size_t kVersionSize = 32;
constexpr std::size_t kTagPlaces[] = {0, 4};

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The version of the image's last APP component for this controller: a
// variant of 0 is for controllers with memory, any other for those without.
std::string applicationVersion(const Controller& c, const std::vector<std::uint8_t>& image)
{
    using namespace fwimage;
    std::string version;
    std::size_t header = 0;
    while (header < image.size() && image.size() - header >= kHeaderSize) {
        ConstRecord component(image.data() + header, image.size() - header);
        if (trimmed(component.text(kName)) == "APP" && (component.get(kVariant) == 0) == (c.memoryMB != 0)) {
            const std::size_t at = component.get(kVersionOffset);
            if (at < component.size()) {
                version = trimmed(component.text(at, std::min(component.size() - at, kMaxVersionLength)));
            }
        }
        const std::size_t next = component.get(kLength);
        if (next == 0 || next > image.size() - header) {
            break;
        }
        header += next;
    }
    return version;
}

// The package version the image's tag names; empty without a tag.
std::string packageVersionOf(const std::vector<std::uint8_t>& image)
{
    for (std::size_t at : kTagPlaces) {
        if (image.size() >= at + kVersionTagSize + kVersionSize &&
            std::memcmp(image.data() + at, kVersionTag, kVersionTagSize) == 0) {
            return ConstRecord(image.data(), image.size()).text(at + kVersionTagSize, kVersionSize);
        }
    }
    return std::string();
}

void commitImage(Context& ctx, const std::vector<std::uint8_t>& image)
{
    const std::string app = applicationVersion(ctx.ctrl, image);
    const std::string version = packageVersionOf(image);
    if (!version.empty()) {
        ctx.ctrl.packageVersion = version;
    }
    ctx.raise(controllerEvent(37, "Flash of new firmware image(s) complete"));
    if (!app.empty()) {
        // The new application firmware runs after the next reset: the
        // controller's own one, or the host's (resetController).
        ctx.ctrl.flashedFirmwareVersion = app;
        if (ctx.ctrl.selfResetAfterFlash) {
            ctx.ctrl.firmwareVersion = app;
            ctx.ctrl.flashedFirmwareVersion.clear();
            ctx.raise(controllerEvent(452, "Controller reset after firmware flash, completed"));
        }
    }
}

// Legacy 1/3: the whole image in one command; the mode in parameter bytes
// 16-19, the image type in parameter byte 8. A GX3 controller keeps the
// image pending until its next reset (pendingImageApplied).
std::uint16_t flashImage(Context& ctx, const Request& req)
{
    if (req.data == nullptr || req.length == 0 || req.length > kMaxImage) {
        return kStatusInvalidParameter;
    }
    if (ctx.ctrl.family == Family::GX3) {
        FlashStaging& f = ctx.ctrl.flash;
        f = FlashStaging();
        f.image.assign(req.data, req.data + req.length);
        f.pending = true;
        f.mode = req.paramView().u32(16);
        f.imageType = req.params[8];
        ctx.raise(controllerEvent(37, "Flash of new firmware image(s) complete"));
        return kStatusOk;
    }
    commitImage(ctx, std::vector<std::uint8_t>(req.data, req.data + req.length));
    return kStatusOk;
}

// Open: mbox[0-3] = the size of the image that will follow.
std::uint16_t flashOpen(Context& ctx, const Request& req)
{
    std::uint32_t size = req.mboxView().u32(0);
    if (size == 0 || size > kMaxImage) {
        return kStatusInvalidParameter;
    }
    ctx.ctrl.flash = FlashStaging();
    ctx.ctrl.flash.open = true;
    ctx.ctrl.flash.announced = size;
    return kStatusOk;
}

// Download: one chunk at mbox[0-3] = its offset; chunks arrive in order.
std::uint16_t flashDownload(Context& ctx, const Request& req)
{
    FlashStaging& f = ctx.ctrl.flash;
    std::uint32_t offset = req.mboxView().u32(0);
    if (!f.open) {
        return kStatusWrongState;
    }
    if (req.data == nullptr || req.length == 0 || req.length > kFlashChunk || offset != f.image.size() ||
        req.length > f.announced - f.image.size()) {
        return kStatusInvalidParameter;
    }
    f.image.insert(f.image.end(), req.data, req.data + req.length);
    return kStatusOk;
}

// Flash: commits only when every announced byte has arrived.
std::uint16_t flashCommit(Context& ctx, const Request&)
{
    FlashStaging& f = ctx.ctrl.flash;
    if (!f.open) {
        return kStatusWrongState;
    }
    if (f.image.size() != f.announced) {
        return kStatusInvalidParameter;
    }
    std::vector<std::uint8_t> image;
    image.swap(f.image);
    f = FlashStaging();
    commitImage(ctx, image);
    return kStatusOk;
}

std::uint16_t flashClose(Context& ctx, const Request&)
{
    ctx.ctrl.flash = FlashStaging();
    return kStatusOk;
}

} // namespace

void applyPendingImage(Context& ctx)
{
    FlashStaging& f = ctx.ctrl.flash;
    if (!f.pending) {
        return;
    }
    const std::vector<std::uint8_t> image = std::move(f.image);
    f = FlashStaging();
    const std::string app = applicationVersion(ctx.ctrl, image);
    const std::string version = packageVersionOf(image);
    if (!version.empty()) {
        ctx.ctrl.packageVersion = version;
    }
    if (!app.empty()) {
        ctx.ctrl.flashedFirmwareVersion = app;
    }
}

const std::vector<Command>& maintenanceCommands()
{
    static const std::vector<Command> commands = {
        {"flashFirmware", 0, legacyOf(legacy::kFlashFirmware), flashImage},
        {"flashOpen", dcmd::kFlashOpen, kNoLegacy, flashOpen},
        {"flashDownload", dcmd::kFlashDownload, kNoLegacy, flashDownload},
        {"flashCommit", dcmd::kFlashCommit, kNoLegacy, flashCommit},
        {"flashClose", dcmd::kFlashClose, kNoLegacy, flashClose},
    };
    return commands;
}

} // namespace drovexsim
