#pragma once

// The checks every firmware flash makes before it sends anything, in this
// order, each refusal answered with a second status that says what to mend,
// and logged:
//
//   1. the body (flashBody, anyFlashBody; read by readFlashBody): the
//      members below and no other
//        "action"                   the text "START"
//        "parameters"               an object
//        "parameters"."id"          a text, the id an upload answered
//        "parameters"."imageType"   the GX3 line (ZQ, GX3, GX2, YGV): a whole
//                                   number from 0 to 255; Brimlok: not taken
//   2. the path's family: a family's path (flashBody) flashes only
//      controllers whose flash that family serves (model::flashFamily);
//   3. the upload (uploadPresent, uploadIsWhole): there, and the image its
//      upload stored (else removed);
//   4. the image's family (imageFitsController): made for this controller's
//      family (else kept, for a controller it fits).
//
//     model::FlashBody flash;
//     if (!model::readFlashBody(request, model::FlashLine::GX3, reply, flash)) {
//         return reply.status();
//     }

#include "plugins/support/BodyContract.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// The two flash handlers: the Brimlok one and the GX3 line's.
enum class FlashLine { BK, GX3 };

// The line that flashes a controller of the generation `family`
// (model::flashFamily).
HUBREX_EXPORT FlashLine flashLineOf(const std::string& family);

// The largest image type of the GX3 line's flash (one byte); its descriptor
// offers 0 to it.
constexpr std::uint64_t MAX_FLASH_IMAGE_TYPE = 255;

struct FlashBody {
    std::string id;
    std::uint8_t imageType = 0; // the GX3 line's alone
};

// 1.-2. The body of a family route's flash (.../bk/..., .../gx3/...) and
// its family, checked before the handler: a member missing, of another
// kind or range, or one the body does not take: 400 {2, "Invalid Input"};
// an action other than "START" (missing, of another kind, another text):
// 400 {69637}; a controller of the other line: 400 {5002, "Invalid URI
// Parameter"}. The second status names the member by its path, what it
// takes and what was given, or the controller's family.
HUBREX_EXPORT const support::BodyContract& flashBody(FlashLine line);

// The body of .../controllers/{controller_id}/operations/fw-flash: the
// members of either line, which the controller's line then checks as its
// own (readFlashBody).
HUBREX_EXPORT const support::BodyContract& anyFlashBody();

// 1. The body of a flash by `line` (flashBody's, without the family): false
// once refused; else its id and image type in `flash`.
HUBREX_EXPORT bool readFlashBody(const json::Object& body, FlashLine line, support::Reply& reply,
                                 FlashBody& flash);

// 3. False once refused with 404 {69634}: no upload of the id `id` is stored
// under `folder` (nothing there at all; a folder, FIFO or unreadable file
// there is left to the read).
HUBREX_EXPORT bool uploadPresent(const std::string& folder, const std::string& id, support::Reply& reply);

// 3. False once refused with 500 {1, "Reading flash file failed"}: the image
// read is not the one its upload stored (support::checkUpload); it is
// removed with its record, and the answer says so.
HUBREX_EXPORT bool uploadIsWhole(const std::string& folder, const std::string& id, const std::uint8_t* image,
                                 std::size_t length, support::Reply& reply);

// 4. False once refused with 400 {5002, "Invalid URI Parameter"}: the image is
// made for no family or another than `family`; it is kept.
HUBREX_EXPORT bool imageFitsController(const std::string& id, const std::uint8_t* image, std::size_t length,
                                       const std::string& family, support::Reply& reply);

} // namespace model
} // namespace plugins
