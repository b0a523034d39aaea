#include "plugins/model/FirmwareFlashChecks.h"

#include "plugins/model/ControllerGeneration.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/FirmwareImageFamily.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/UploadRecords.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <sys/stat.h>

#include <cerrno>
#include <iomanip>
#include <sstream>

namespace plugins {
namespace model {

namespace {

const char* const ACTION = "action";
const char* const PARAMETERS = "parameters";
const char* const ID = "id";
const char* const IMAGE_TYPE = "imageType";
const char* const START = "START";
// Longer texts are described by their length.
constexpr std::size_t LONGEST_QUOTED_TEXT = 64;

// What a request gave, for a reason text: a text quoted, a number, true,
// false, null, or the kind of an array or object.
std::string given(const json::UnknownElement& element)
{
    if (const json::String* text = json::find<json::String>(element)) {
        return text->Value().size() > LONGEST_QUOTED_TEXT
                   ? "a text of " + std::to_string(text->Value().size()) + " characters"
                   : "\"" + text->Value() + "\"";
    }
    if (const json::UInt64* whole = json::find<json::UInt64>(element)) {
        return std::to_string(whole->Value());
    }
    if (const json::Number* number = json::find<json::Number>(element)) {
        std::ostringstream text;
        text << std::setprecision(15) << number->Value();
        return text.str();
    }
    if (const json::Boolean* flag = json::find<json::Boolean>(element)) {
        return flag->Value() ? "true" : "false";
    }
    if (json::find<json::Array>(element) != nullptr) {
        return "an array";
    }
    if (json::find<json::Object>(element) != nullptr) {
        return "an object";
    }
    return "null";
}

// "\"<path>\" <given>: <takes>", or "\"<path>\" is missing: <takes>".
std::string reasonFor(const std::string& path, const json::UnknownElement* element, const std::string& takes)
{
    return "\"" + path + "\" " + (element == nullptr ? std::string("is missing") : given(*element)) + ": " +
           takes;
}

support::Reply::Status refuseBody(support::Reply& reply, const std::string& reason)
{
    utils::formatted_log_t(utils::WARNING, "firmware flash refused, nothing sent: %1%") % reason;
    return reply.invalidInputBecause(reason);
}

// The first member of `object` whose name is none of `names`; null when there is none.
const json::Object::Member* strangerIn(const json::Object& object, std::initializer_list<const char*> names)
{
    for (const json::Object::Member& member : object) {
        bool known = false;
        for (const char* name : names) {
            known = known || member.name == name;
        }
        if (!known) {
            return &member;
        }
    }
    return nullptr;
}

const char* lineName(FlashLine line)
{
    return line == FlashLine::BK ? "BK" : "GX3";
}

} // namespace

FlashLine flashLineOf(const std::string& family)
{
    return flashFamily(family) == lineName(FlashLine::BK) ? FlashLine::BK : FlashLine::GX3;
}

bool readFlashBody(const json::Object& body, FlashLine line, support::Reply& reply, FlashBody& flash)
{
    if (const json::Object::Member* stranger = strangerIn(body, {ACTION, PARAMETERS})) {
        refuseBody(reply, "\"" + stranger->name +
                              "\" is no member of a flash: it takes \"action\" and "
                              "\"parameters\"");
        return false;
    }
    const json::UnknownElement* parametersMember = support::memberOf(body, PARAMETERS);
    const support::StrictMember<const json::Object*> parameters = support::strictObject(parametersMember);
    if (!parameters.valid()) {
        refuseBody(reply, reasonFor(PARAMETERS, parametersMember, "takes an object with \"id\""));
        return false;
    }
    const json::Object& p = *parameters.value;
    const bool typed = line == FlashLine::GX3;
    if (const json::Object::Member* stranger =
            typed ? strangerIn(p, {ID, IMAGE_TYPE}) : strangerIn(p, {ID})) {
        refuseBody(reply, reasonFor(std::string(PARAMETERS) + "." + stranger->name, &stranger->element,
                                    std::string("the flash of a ") + lineName(line) +
                                        " controller takes no such member"));
        return false;
    }
    const json::UnknownElement* idMember = support::memberOf(p, ID);
    const support::StrictMember<std::string> id = support::strictText(idMember);
    if (!id.valid()) {
        refuseBody(reply,
                   reasonFor("parameters.id", idMember, "takes a text, the \"fileID\" an upload answered"));
        return false;
    }
    if (typed) {
        const json::UnknownElement* typeMember = support::memberOf(p, IMAGE_TYPE);
        const support::StrictMember<std::uint64_t> type =
            support::strictWhole(typeMember, 0, MAX_FLASH_IMAGE_TYPE);
        if (!type.valid()) {
            refuseBody(reply, reasonFor("parameters.imageType", typeMember,
                                        "takes a whole number from 0 to 255, the type of the image"));
            return false;
        }
        flash.imageType = static_cast<std::uint8_t>(type.value);
    }
    const json::UnknownElement* action = support::memberOf(body, ACTION);
    const json::String* actionText = action == nullptr ? nullptr : json::find<json::String>(*action);
    if (actionText == nullptr || actionText->Value() != START) {
        const std::string reason = reasonFor(ACTION, action, "the flash takes \"START\"");
        utils::formatted_log_t(utils::WARNING, "firmware flash refused, nothing sent: %1%") % reason;
        reply.operationNotAllowedBecause(reason);
        return false;
    }
    flash.id = id.value;
    return true;
}

bool flashPathFits(FlashLine line, const std::string& family, const std::string& controller,
                   support::Reply& reply)
{
    if (flashLineOf(family) == line) {
        return true;
    }
    const std::string reason =
        "controller " + controller + " is a " +
        (family.empty() ? std::string("controller of unknown family") : family + " controller") +
        ", and this path flashes " +
        (line == FlashLine::BK ? "BK controllers" : "the controllers of the GX3 line") +
        ": flash it at .../servers/{server_id}/controllers/" + controller + "/operations/fw-flash";
    utils::formatted_log_t(utils::WARNING, "firmware flash refused, nothing sent: %1%") % reason;
    reply.invalidUriParameterBecause(reason);
    return false;
}

bool uploadPresent(const std::string& folder, const std::string& id, support::Reply& reply)
{
    struct stat st {};
    if (::lstat(support::firmwareFilePath(folder, id).c_str(), &st) == 0 || errno != ENOENT) {
        return true;
    }
    const std::string reason =
        "\"parameters.id\" \"" + id +
        "\": no upload of this id is stored (the flash removes the image it sent, "
        "and an upload older than upload_retention is removed): upload the image again";
    utils::formatted_log_t(utils::WARNING, "firmware flash refused, nothing sent: %1%") % reason;
    reply.uploadNotFound(reason);
    return false;
}

bool uploadIsWhole(const std::string& folder, const std::string& id, const std::uint8_t* image,
                   std::size_t length, support::Reply& reply)
{
    const support::UploadCheck check =
        support::checkUpload(folder, id, image, length, support::uploadClock(), support::uploadRetention());
    if (check == support::UploadCheck::Whole) {
        return true;
    }
    support::removeUpload(folder, id);
    const char* why = check == support::UploadCheck::NoRecord  ? "has no record of its upload"
                      : check == support::UploadCheck::Differs ? "is not the image its upload stored (cut or "
                                                                 "changed since)"
                                                               : "is older than upload_retention";
    const std::string reason =
        "the upload " + id + " " + why + ": it was removed and nothing was sent; upload the image again";
    utils::formatted_log_t(utils::ERROR, "firmware flash refused: %1%") % reason;
    reply.flashFileReadFailedBecause(reason);
    return false;
}

bool imageFitsController(const std::string& id, const std::uint8_t* image, std::size_t length,
                         const std::string& family, support::Reply& reply)
{
    const std::string mismatch = support::imageMismatch(support::imageFamily(image, length), family);
    if (mismatch.empty()) {
        return true;
    }
    const std::string reason =
        "the upload " + id + ": " + mismatch + "; nothing was sent and the upload is kept";
    utils::formatted_log_t(utils::WARNING, "firmware flash refused: %1%") % reason;
    reply.invalidUriParameterBecause(reason);
    return false;
}

} // namespace model
} // namespace plugins
