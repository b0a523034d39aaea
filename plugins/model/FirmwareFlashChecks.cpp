/*
 * Decides whether a firmware flash may go ahead. The body contracts grow from one base,
 * flashContract, and are built once; the bool functions return true to go on, or log or fill the
 * reply and return false, after which the caller must stop. readFlashBody supplies the id that
 * uploadPresent looks up, while uploadIsWhole and imageFitsController need the image bytes already
 * in memory. Of these checks only uploadIsWhole deletes the upload it refuses.
 */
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

namespace plugins {
namespace model {

namespace {

const char* const PARAMETERS = "parameters";
// The contract names members by dotted path, while readFlashBody reads them as "id" and
// "imageType" inside the parameters object, so a renamed member must change in both places.
const char* const ID = "parameters.id";
const char* const IMAGE_TYPE = "parameters.imageType";
const char* const START = "START";

// Whether the line's flash takes "parameters"."imageType": not taken,
// taken as the route's line decides, or required.
enum class ImageType { None, Optional, Required };

// The body of a flash: "parameters" with the upload's id (and the image's
// type where the line takes it) and no other member, and the action START.
support::BodyContract flashContract(ImageType imageType)
{
    support::BodyContract contract;
    contract.members = {
        support::required(support::closed(support::object(PARAMETERS))),
        support::required(support::text(ID)),
    };
    // With None no rule is added, and since "parameters" is closed, an imageType in the body is
    // then refused as an unknown member.
    if (imageType != ImageType::None) {
        const support::MemberRule type = support::whole(IMAGE_TYPE, 0, MAX_FLASH_IMAGE_TYPE);
        contract.members.push_back(imageType == ImageType::Required ? support::required(type) : type);
    }
    // A bad action carries its own refusal, operationNotAllowed, in place of the invalidInput that
    // the contract sets below for the rest.
    contract.members.push_back(
        support::refusedWith(support::action({START}), &support::Reply::operationNotAllowed));
    contract.closed = support::Closed::Yes;
    contract.refusal = &support::Reply::invalidInput;
    return contract;
}

// The contract of a family route of `line`: its body, and controllers of
// its line only, refused before anything is read of the upload.
support::BodyContract familyFlashContract(FlashLine line)
{
    support::BodyContract contract =
        flashContract(line == FlashLine::GX3 ? ImageType::Required : ImageType::None);
    contract.family = line == FlashLine::BK ? "BK" : "GX3";
    contract.familyOf = &flashFamily;
    contract.familyRefusal = &support::Reply::invalidUriParameter;
    return contract;
}

const char* lineName(FlashLine line)
{
    return line == FlashLine::BK ? "BK" : "GX3";
}

} // namespace

FlashLine flashLineOf(const std::string& family)
{
    // Whatever flashFamily does not map to BK falls to the GX3 line, so a further line would need
    // its own test here.
    return flashFamily(family) == lineName(FlashLine::BK) ? FlashLine::BK : FlashLine::GX3;
}

const support::BodyContract& flashBody(FlashLine line)
{
    // Function-local statics are built once, on the first call, and C++ makes that initialization
    // thread-safe. The returned references stay valid until the program's static objects are
    // destroyed.
    static const support::BodyContract bk = familyFlashContract(FlashLine::BK);
    static const support::BodyContract gx3 = familyFlashContract(FlashLine::GX3);
    return line == FlashLine::BK ? bk : gx3;
}

const support::BodyContract& anyFlashBody()
{
    static const support::BodyContract contract = [] {
        support::BodyContract made = flashContract(ImageType::Optional);
        // The line is not known from this path, so imageType is only optional here; readFlashBody
        // later applies the strict contract of the controller's line.
        made.checked = support::Checked::ByHandler;
        return made;
    }();
    return contract;
}

bool readFlashBody(const json::Object& body, FlashLine line, support::Reply& reply, FlashBody& flash)
{
    if (!support::keepsBody(flashBody(line), body, "firmware flash", reply)) {
        return false;
    }
    const json::Object& parameters = support::objectAt(body, PARAMETERS);
    flash.id = support::textAt(parameters, "id");
    // The cast loses nothing from a given imageType, because the contract checked above has
    // limited it to 0 through 255.
    flash.imageType = static_cast<std::uint8_t>(support::numberAt(parameters, "imageType"));
    return true;
}

bool uploadPresent(const std::string& folder, const std::string& id, support::Reply& reply)
{
    struct stat st {};
    // Only ENOENT means absent; another error, such as EACCES, passes on to the read. lstat does
    // not follow links, so a dangling symbolic link counts as present. errno is looked at only
    // after lstat has failed.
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
    // Any result but Whole deletes the upload, so a retry with the same id needs a new upload
    // first.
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
    // An empty mismatch text means that the image fits; otherwise the text becomes part of the
    // reason.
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
