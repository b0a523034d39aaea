/*
 * Turns the outcome of a request into an HTTP status and a JSON status array whose entries pair a
 * code with a description. Named answers pick the status, code and text, and most pass through
 * fail() or failWithReason(), which write the array and end in recordFailure(). Entry 0 carries
 * the main result; entry 1, where used, carries a reason or a follow-up. A recorded failure stands
 * against later success calls, and a later failure gets past keepsEarlierFailure() by way of
 * replacingFailure(), called just before it. HTTP status and body code are independent: several
 * answers send 200 with a failure code and still count as failures here.
 */
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "common/OrvikStatusCode.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Conversion.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "utils/Raid.h"
#include "json/Elements.h"

#include <cstddef>
#include <cstdlib>
#include <sstream>

namespace plugins {
namespace support {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

const char* const Reply::SCHEMA_VALIDATION_TEXT = "Schema validation error";
const char* const Reply::REPOSITORY_MISSING_TEXT = "Repository Not Initialized";
const char* const Reply::ACCESS_DENIED_TEXT =
    "User does not posses sufficient permission to perform this Operation.";
const char* const Reply::BAD_CREDENTIALS_TEXT = "Logon failure: unknown user name or bad password";
const char* const Reply::RESOURCE_RESERVATION_TEXT =
    "Operation failed because of a resource reservation error";
const char* const Reply::GATEWAY_ERROR_TEXT = "Gateway error";

namespace {
const char* const INVALID_INPUT_TEXT = "Invalid Input";
const char* const NAME_TOO_LONG_TEXT = "Character length exceeds allowed limit of 15";
const char* const INVALID_CONTROLLER_ID_TEXT = "invalid controller id";
const char* const CONFIGURATION_UNREADABLE_TEXT = "error in getConfigurationData";
const char* const FOREIGN_CONFIGURATION_UNREADABLE_TEXT = "Failed to get foreign configuration data";
// Ends in a space, unlike the text invalidArrayId() sends, so the two answers differ in wording as
// well as in HTTP status and code.
const char* const DRIVE_GROUP_NOT_SCANNED_TEXT = "invalid Array id ";
const char* const BODY_TOO_LARGE_TEXT = "Request body too large";
const char* const BATCH_ANSWER_TOO_LARGE_TEXT = "Batch answer too large";
const char* const UNSUPPORTED_MEDIA_TYPE_TEXT = "Unsupported media type";
const char* const CROSS_SITE_TEXT = "Request from another site";
const char* const SERVER_BUSY_TEXT = "Server busy, try again later";
// Body code, not the HTTP status: storedLoginForAnotherAddress() sends it with a "gone" status,
// invalidSession() with "unauthorized".
const std::uint64_t INVALID_SESSION_CODE = 401;
// Shared by the URI parameter answers and by fileTooLarge(), so changing it changes what clients
// see for oversized files too.
const std::uint64_t INVALID_URI_PARAMETER_CODE = 5002;
const char* const INVALID_URI_PARAMETER_TEXT = "Invalid URI Parameter";
const char* const FILE_TOO_LARGE_TEXT = "File Size Exceeds supported size of 16 MB";
const std::uint64_t IN_PROGRESS_CODE = 69638;
const char* const IN_PROGRESS_TEXT = "Operation already in progress";
const std::uint64_t SAME_FIRMWARE_CODE = 33044;
const char* const SAME_FIRMWARE_TEXT =
    "The firmware version and the NVDATA version of the image being flashed is "
    "same as the image already existing on the controller";
// Compared with the library status in flashRefused(), where it selects an answer of two entries
// instead of one.
const int FLASH_INTERRUPTED_STATUS = 105;
const char* const NOT_SUPPORTED_TEXT = "operation not supported";
const char* const ELEMENT_NOT_FOUND_TEXT = "Requested element not found in the stack.";
const std::uint64_t STATE_NOT_SUPPORTED_CODE = 69636;
const char* const STATE_NOT_SUPPORTED_TEXT =
    "Current state of the target element does not support the operation.";
// Carries its own spaces on both sides because it is joined directly between a sentence ending in
// a full stop and the element's name.
const char* const ELEMENT_DETAILS = " Element Details : ";
const std::uint64_t EXPECTED_PARAMETERS_CODE = 69639;
const char* const EXPECTED_PARAMETERS_TEXT =
    "Element does not contain the expected parameters, so the requested operation cannot be performed";
const std::uint64_t OPERATION_REFUSED_CODE = 69637;
const char* const OPERATION_REFUSED_TEXT = "Operation is either not allowed or not supported.";
const char* const OPERATION_DETAILS = " Operation Details : ";
const std::uint64_t ENERGY_PACK_NOT_PRESENT_CODE = 4;
const char* const ENERGY_PACK_NOT_PRESENT_TEXT = "Energy Pack Not Present";
// The older logical-drive resources answer their refusals with 32.
const std::uint64_t LEGACY_LD_FAILURE_CODE = 32;
} // namespace

// A new reply starts as an unfailed 200, so success() answers OK unless created() or a failure has
// changed the status first.
Reply::Reply(json::Object& response)
    : m_response(response), m_status(HTTP::HTTP_SUCCESS_OK), m_failed(false), m_replacing(false)
{
}

// Arms the reply for one replacement and returns it, so the call can be chained as
// replacingFailure().invalidInput(). recordFailure() disarms it again, so the permission covers a
// single failure. The success methods look at m_failed alone, so arming does not let a success
// overwrite a failure.
Reply& Reply::replacingFailure()
{
    m_replacing = true;
    return *this;
}

// Builds a free-standing entry without touching the response. The callers here use it for entry 1,
// and loginKindOffered() and directoryLoginNotConfigured() hand it back to their own caller.
json::Object Reply::statusObject(std::uint64_t code, const std::string& description)
{
    json::Object status;
    status[JsonConstants::CODE] = json::UInt64(code);
    status[JsonConstants::DESC] = json::String(description);
    return status;
}

// Some codes are kept as text in JsonConstants and are parsed here as decimal. A null pointer
// gives 0, and so does text that does not start with a number, because strtoull then converts
// nothing.
std::uint64_t Reply::codeOf(const char* codeText)
{
    return codeText == nullptr ? 0 : std::strtoull(codeText, nullptr, 10);
}

// Sets the code and description of entry 0 in place; further entries of the array are left as they
// are. It changes neither m_status nor m_failed, so callers that report a failure must go on to
// recordFailure().
void Reply::writeStatus(std::uint64_t code, const std::string& description)
{
    // The index is spelled as std::size_t because a bare 0 is also a null pointer constant and
    // could be taken for a string key.
    json::UnknownElement& status = m_response[JsonConstants::STATUS][std::size_t{0}];
    status[JsonConstants::CODE] = json::UInt64(code);
    status[JsonConstants::DESC] = json::String(description);
}

// The one place that marks the reply as failed. Each path that records a failure must end here, or
// a later success() would write over it. Clearing m_replacing makes the new failure stand like a
// first one.
Reply::Status Reply::recordFailure(Status httpStatus)
{
    m_status = httpStatus;
    m_failed = true;
    m_replacing = false;
    return m_status;
}

// The common path for answers of one entry. The check comes before the write, so a failure that is
// not to be replaced keeps its body and its status together, and the caller gets the earlier
// status back.
Reply::Status Reply::fail(Status httpStatus, std::uint64_t code, const std::string& description)
{
    if (keepsEarlierFailure()) {
        return m_status;
    }
    writeStatus(code, description);
    return recordFailure(httpStatus);
}

// Description and reason of one failure: the answer's two members.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Reply::Status Reply::failWithReason(Status httpStatus, std::uint64_t code, const std::string& description,
                                    const std::string& reason)
{
    // Checked before either entry is written, so the reason of a later failure cannot end up
    // beside the description of an earlier one.
    if (keepsEarlierFailure()) {
        return m_status;
    }
    writeStatus(code, description);
    // An empty reason adds no second entry, which lets callers without a reason share this path by
    // passing an empty string. The second entry repeats the code of the first.
    if (!reason.empty()) {
        m_response[JsonConstants::STATUS][std::size_t{1}] = statusObject(code, reason);
    }
    return recordFailure(httpStatus);
}

// The log gets the exception's what(), the client gets its status message. Logging comes first, so
// the exception is logged even when an earlier failure keeps the answer.
Reply::Status Reply::fail(Status httpStatus, const utils::StatusException& error)
{
    utils::formatted_log_t(utils::ERROR, "%1%") % error.what();
    return fail(httpStatus, static_cast<std::uint64_t>(error.getErrorStatusCode()),
                error.getErrorStatusMessage());
}

// Leaves m_status alone, so calling it after created() still answers 201. After a failure it
// writes nothing and returns the failure's status, so a handler can end with it unconditionally.
Reply::Status Reply::success()
{
    if (m_failed) {
        return m_status;
    }
    writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
    return m_status;
}

// Logs the library status and the text before answering, then sends the library status itself as
// the body code. The overload taking a FailedRead sends the general failure code instead and does
// not log.
Reply::Status Reply::readFailed(int libraryStatus, const std::string& text)
{
    utils::formatted_log_t(utils::ERROR, "read failed with %1%: %2%") % libraryStatus % text;
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, static_cast<std::uint64_t>(libraryStatus), text);
}

Reply::Status Reply::configurationUnreadable(int libraryStatus)
{
    return readFailed(libraryStatus, CONFIGURATION_UNREADABLE_TEXT);
}

// There is no library status to report here, so the general failure code takes its place. Going
// through readFailed() keeps the log line the same as for other reads.
Reply::Status Reply::foreignConfigurationUnreadable()
{
    return readFailed(static_cast<int>(FAILURE_CODE), FOREIGN_CONFIGURATION_UNREADABLE_TEXT);
}

Reply::Status Reply::driveGroupNotScanned()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE, DRIVE_GROUP_NOT_SCANNED_TEXT);
}

// Sorts exceptions by blame: an InputException, or a type derived from it, answers 400, and
// another status exception 500. The code and message come from the exception either way.
Reply::Status Reply::exceptionRaised(const utils::StatusException& error)
{
    // The cast is done on a pointer so that a mismatch gives null; casting the reference would
    // throw std::bad_cast instead.
    const bool input = dynamic_cast<const utils::InputException*>(&error) != nullptr;
    return fail(input ? HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST : HTTP::HTTP_SERVER_ERROR_INTERNAL, error);
}

// Answers with the HTTP request timeout status. The remedy goes into entry 1 under the same code
// and is left out when empty.
Reply::Status Reply::creationAborted(std::uint64_t code, const std::string& text, const std::string& remedy)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT, code, text, remedy);
}

// Same answer as creationRequestRefused(); only the caller's text tells the two cases apart.
Reply::Status Reply::tooFewDrivesForLevel(const std::string& text)
{
    return creationRequestRefused(text);
}

Reply::Status Reply::creationRequestRefused(const std::string& text)
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE, text);
}

// Uses the request timeout status, as creationAborted() does, but with the general failure code
// and no remedy.
Reply::Status Reply::creationRequestUnreadable()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT, FAILURE_CODE, JsonConstants::FAILURE);
}

Reply::Status Reply::internalFailure()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, JsonConstants::FAILURE);
}

// The file name goes into the description and the cause into entry 1, so both reach the client
// when a reason is given.
Reply::Status Reply::serverFileUnusable(const std::string& file, const std::string& reason)
{
    return failWithReason(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE,
                          "The server cannot use its own file: " + file, reason);
}

Reply::Status Reply::childRequestFailed()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, JsonConstants::FAILURE);
}

Reply::Status Reply::listedVirtualDriveUnreadable()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, "Failure");
}

// Passes on the HTTP status of the nested request but replaces its body code with the general
// failure code. childRequestFailed() answers 500 instead, whatever the child's status was.
Reply::Status Reply::nestedRequestFailed(Status nestedStatus)
{
    return fail(nestedStatus, FAILURE_CODE, JsonConstants::FAILURE);
}

Reply::Status Reply::unusableRequestValue()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, FAILURE_CODE, JsonConstants::FAILURE);
}

// A path id that does not parse answers 404, as a path naming nothing, where
// unusableRequestValue() answers 400 with the same code and text.
Reply::Status Reply::pathIdNotANumber()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, FAILURE_CODE, JsonConstants::FAILURE);
}

Reply::Status Reply::sessionNotFound()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED, FAILURE_CODE, JsonConstants::FAILURE);
}

Reply::Status Reply::eventPollAbandoned()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE, FAILURE_CODE, JsonConstants::FAILURE);
}

// The HTTP status is 200, so a client learns of the failure from the body code alone. The reply
// still counts as failed, and a later success() leaves this body in place.
Reply::Status Reply::controllerNotFoundWithOk()
{
    return fail(HTTP::HTTP_SUCCESS_OK, UNKNOWN_CONTROLLER_CODE, JsonConstants::FAILURE);
}

Reply::Status Reply::repositoryNotInitializedWithOk()
{
    return fail(HTTP::HTTP_SUCCESS_OK, REPOSITORY_MISSING_CODE, REPOSITORY_MISSING_TEXT);
}

Reply::Status Reply::commandRefusedWithOk(int libraryStatus, const std::string& text)
{
    return fail(HTTP::HTTP_SUCCESS_OK, static_cast<std::uint64_t>(libraryStatus), text);
}

// Sends the success code with a text of its own, yet goes through fail(). Recording it as a
// failure is what keeps a closing success() from replacing the text with the plain success answer.
Reply::Status Reply::changeAfterReboot(const std::string& text)
{
    return fail(HTTP::HTTP_SUCCESS_OK, SUCCESS_CODE, text);
}

// The four schema answers share one code and text and differ only in HTTP status: 400 here, then
// 404, 200 and 500.
Reply::Status Reply::schemaValidationError()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, SCHEMA_VALIDATION_CODE, SCHEMA_VALIDATION_TEXT);
}

Reply::Status Reply::schemaValidationErrorNotFound()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, SCHEMA_VALIDATION_CODE, SCHEMA_VALIDATION_TEXT);
}

Reply::Status Reply::schemaValidationErrorWithOk()
{
    return fail(HTTP::HTTP_SUCCESS_OK, SCHEMA_VALIDATION_CODE, SCHEMA_VALIDATION_TEXT);
}

Reply::Status Reply::schemaValidationErrorServerError()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, SCHEMA_VALIDATION_CODE, SCHEMA_VALIDATION_TEXT);
}

Reply::Status Reply::invalidInput()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE, INVALID_INPUT_TEXT);
}

Reply::Status Reply::nameTooLong()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE, NAME_TOO_LONG_TEXT);
}

Reply::Status Reply::invalidControllerId()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE, INVALID_CONTROLLER_ID_TEXT);
}

// The HTTP status says "payload too large" while the body code is the general invalid input code;
// a client that needs the exact cause must read the status or the text.
Reply::Status Reply::bodyTooLarge()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE, INVALID_INPUT_CODE, BODY_TOO_LARGE_TEXT);
}

Reply::Status Reply::batchAnswerTooLarge()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE, INVALID_INPUT_CODE, BATCH_ANSWER_TOO_LARGE_TEXT);
}

Reply::Status Reply::unsupportedMediaType()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNSUPPORTED_MEDIA_TYPE, INVALID_INPUT_CODE,
                UNSUPPORTED_MEDIA_TYPE_TEXT);
}

Reply::Status Reply::crossSiteRequest()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_FORBIDDEN, INVALID_INPUT_CODE, CROSS_SITE_TEXT);
}

// Answers with "service unavailable" and the general failure code, which marks the condition as
// the server's and not as a fault in the request.
Reply::Status Reply::serverBusy()
{
    return fail(HTTP::HTTP_SERVER_ERROR_SERVICE_UNAVAILABLE, FAILURE_CODE, SERVER_BUSY_TEXT);
}

// Same body as invalidElementIdBadRequest(): the code is parsed from its text constant, and the
// description is the plain failure text.
Reply::Status Reply::missingServerId()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, codeOf(JsonConstants::INVALID_ID_CODE),
                JsonConstants::FAILURE);
}

Reply::Status Reply::repositoryNotInitialized()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, REPOSITORY_MISSING_CODE, REPOSITORY_MISSING_TEXT);
}

// The status is narrowed to 32 bits before it is widened to 64, so a negative value is sent as its
// 32-bit pattern. For example, -1 becomes 4294967295; widening it directly would give
// 18446744073709551615.
Reply::Status Reply::commandStatusFailure(int libraryStatus)
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL,
                static_cast<std::uint64_t>(static_cast<std::uint32_t>(libraryStatus)),
                JsonConstants::FAILURE);
}

Reply::Status Reply::commandStatusFailureWithOk(int libraryStatus)
{
    return fail(HTTP::HTTP_SUCCESS_OK, static_cast<std::uint64_t>(static_cast<std::uint32_t>(libraryStatus)),
                JsonConstants::FAILURE);
}

Reply::Status Reply::insufficientPermission()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_FORBIDDEN, ACCESS_DENIED_CODE, ACCESS_DENIED_TEXT);
}

Reply::Status Reply::controllerNotFound()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, UNKNOWN_CONTROLLER_CODE, JsonConstants::FAILURE);
}

// A missing controller library is not a failed read but a missing repository, so it is split off
// first and gets that answer. Other statuses become the body code, passed through unsigned so that
// a negative one is not sign-extended to 64 bits.
Reply::Status Reply::configurationReadFailed(int libraryStatus)
{
    if (libraryStatus == kCommandStatusNoControllerLibrary) {
        return repositoryNotInitialized();
    }
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL,
                static_cast<std::uint64_t>(static_cast<unsigned>(libraryStatus)), "Get Config data Failed");
}

// The three reservation answers share one code and text; they differ in sending 400, 500 or 200.
Reply::Status Reply::resourceReservationError()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, RESOURCE_RESERVATION_CODE, RESOURCE_RESERVATION_TEXT);
}

Reply::Status Reply::resourceReservationErrorServerError()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, RESOURCE_RESERVATION_CODE, RESOURCE_RESERVATION_TEXT);
}

Reply::Status Reply::resourceReservationErrorWithOk()
{
    return fail(HTTP::HTTP_SUCCESS_OK, RESOURCE_RESERVATION_CODE, RESOURCE_RESERVATION_TEXT);
}

Reply::Status Reply::invalidElementId()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, codeOf(JsonConstants::INVALID_ID_CODE),
                JsonConstants::FAILURE);
}

Reply::Status Reply::invalidElementIdBadRequest()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, codeOf(JsonConstants::INVALID_ID_CODE),
                JsonConstants::FAILURE);
}

Reply::Status Reply::missingExpectedParameters()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, EXPECTED_PARAMETERS_CODE, EXPECTED_PARAMETERS_TEXT);
}

// Joins the fixed sentence, the label and the operation. With "erase" the text reads "Operation is
// either not allowed or not supported. Operation Details : erase". The first part is made a
// std::string because two char pointers cannot be added.
Reply::Status Reply::refusedOperation(Status httpStatus, const std::string& operation)
{
    return fail(httpStatus, OPERATION_REFUSED_CODE,
                std::string(OPERATION_REFUSED_TEXT) + OPERATION_DETAILS + operation);
}

Reply::Status Reply::operationRefused(const std::string& operation)
{
    return refusedOperation(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, operation);
}

Reply::Status Reply::operationRefusedServerError(const std::string& operation)
{
    return refusedOperation(HTTP::HTTP_SERVER_ERROR_INTERNAL, operation);
}

// Sets the status to 201 before writing the body. The status stays at 201 for later success calls,
// while a failure recorded afterwards replaces it through recordFailure().
Reply::Status Reply::created()
{
    if (m_failed) {
        return m_status;
    }
    m_status = HTTP::HTTP_SUCCESS_CREATED;
    writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
    return m_status;
}

// Reports success in entry 0 and the logout hint in entry 1, under the hint's own code.
// successAskingRelogin() sends the same hint text but under the success code.
Reply::Status Reply::successWithLogoutHint(std::uint64_t hintCode)
{
    if (m_failed) {
        return m_status;
    }
    writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
    m_response[JsonConstants::STATUS][std::size_t{1}] =
        statusObject(hintCode, JsonConstants::LOGOUT_REQUIRED);
    return m_status;
}

// The general form of a success with a second entry; the caller supplies both code and text. The
// HTTP status stays what it was, 200 or 201.
Reply::Status Reply::successWithFollowUp(std::uint64_t code, const std::string& description)
{
    if (m_failed) {
        return m_status;
    }
    writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
    m_response[JsonConstants::STATUS][std::size_t{1}] = statusObject(code, description);
    return m_status;
}

// The status code is taken from the error text, read as hexadecimal, and not from the library's
// return value. Zero and negative results become the general failure code, so a failed command is
// not reported with code 0.
std::uint64_t Reply::commandFailureCode(const std::string& errorText)
{
    const std::int32_t code = utils::Conversion::hexStringto_int(errorText.c_str());
    if (code <= 0) {
        return FAILURE_CODE;
    }
    return static_cast<std::uint64_t>(code);
}

Reply::Status Reply::commandFailure(int libraryStatus, const std::string& errorText,
                                    const std::string& requestUri)
{
    return failedCommand(HTTP::HTTP_SERVER_ERROR_INTERNAL, libraryStatus, errorText, requestUri);
}

Reply::Status Reply::commandFailureBadRequest(int libraryStatus, const std::string& errorText,
                                              const std::string& requestUri)
{
    return failedCommand(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, libraryStatus, errorText, requestUri);
}

// Reads the code out of the error text first, because "element not found" for an element named in
// the path means the path is wrong and answers 404. Other codes answer 500. A missing controller
// library is still handled inside failedCommand(), which then ignores the status chosen here.
Reply::Status Reply::pathElementReadFailure(int libraryStatus, const std::string& errorText,
                                            const std::string& requestUri)
{
    const bool missing = commandFailureCode(errorText) == ELEMENT_NOT_FOUND_CODE;
    return failedCommand(missing ? HTTP::HTTP_CLIENT_ERROR_NOT_FOUND : HTTP::HTTP_SERVER_ERROR_INTERNAL,
                         libraryStatus, errorText, requestUri);
}

// Sends the command's code and text under HTTP 200. failedCommand() still records a failure,
// unless an earlier one stands.
Reply::Status Reply::commandFailureWithOk(int libraryStatus, const std::string& errorText,
                                          const std::string& requestUri)
{
    return failedCommand(HTTP::HTTP_SUCCESS_OK, libraryStatus, errorText, requestUri);
}

// Differs from commandFailure() only in answering with the "gone" status.
Reply::Status Reply::commandFailureSessionGone(int libraryStatus, const std::string& errorText,
                                               const std::string& requestUri)
{
    return failedCommand(HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE, libraryStatus, errorText, requestUri);
}

// The error text and the request URI of one failed command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Reply::Status Reply::failedCommand(Status httpStatus, int libraryStatus, const std::string& errorText,
                                   const std::string& requestUri)
{
    // Logged before the decisions below, so the raw library status is in the log whichever answer
    // is sent, even if an earlier failure keeps the reply.
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % libraryStatus;
    // Must come before the error text is parsed. It also overrides the caller's HTTP status:
    // repositoryNotInitialized() answers 500 even when the caller asked for 200 or 404.
    if (libraryStatus == kCommandStatusNoControllerLibrary) {
        // No controller library serves the server: answered as a missing repository.
        return repositoryNotInitialized();
    }
    const std::int32_t code = utils::Conversion::hexStringto_int(errorText.c_str());
    // Without a positive code there is nothing to look up, so the text goes to the log and the
    // client gets the general failure code and text. The caller's HTTP status is kept.
    if (code <= 0) {
        utils::formatted_log_t(utils::ERROR, "status %1% has no status code ('%2%'); answering a failure") %
            libraryStatus % errorText;
        return fail(httpStatus, commandFailureCode(errorText), JsonConstants::FAILURE);
    }
    // The description is looked up from the code and the request URI; the error text itself is not
    // sent to the client.
    return fail(httpStatus, static_cast<std::uint64_t>(code),
                plugins::OrvikStatusCode::getOrvikStatusDesc(static_cast<unsigned int>(code), requestUri));
}

// Answers 400 with the URI parameter code, unlike bodyTooLarge(), which uses the "payload too
// large" status and the invalid input code.
Reply::Status Reply::fileTooLarge()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_URI_PARAMETER_CODE, FILE_TOO_LARGE_TEXT);
}

Reply::Status Reply::operationInProgress()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, IN_PROGRESS_CODE, IN_PROGRESS_TEXT);
}

// Written like a success: it is not recorded as a failure and leaves the HTTP status unchanged. A
// success() called after it would therefore replace this code and text, so it has to be the last
// answer given.
Reply::Status Reply::sameFirmwareVersion()
{
    if (m_failed) {
        return m_status;
    }
    writeStatus(SAME_FIRMWARE_CODE, SAME_FIRMWARE_TEXT);
    return m_status;
}

Reply::Status Reply::physicalDeviceReadFailed()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, 5055, "Error while processing Physical Devices Plugin");
}

// The enum value is used directly as an index into the six texts. A value added to FailedRead
// needs its text at the same position, since nothing checks the range before the array is read.
Reply::Status Reply::readFailed(FailedRead read)
{
    // In the order of FailedRead.
    static const char* const TEXTS[] = {
        "get driveGroup plugin call failed",        "get DriveGroupLDInfo plugin call failed",
        "get LogicalDriveInfo plugin call failed",  "get DriveGroupPDInfo plug-in call failed",
        "get DriveGroupLDInfo plug-in call failed", "get LogicalDriveInfo plug-in call failed",
    };
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, TEXTS[static_cast<std::size_t>(read)]);
}

Reply::Status Reply::possibleSizesUnbuildable()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE,
                "Failed: either totalPd count or minimum required drive is equal to 0");
}

// The text comes from the primary RAID level by way of utils::Raid. This form answers 200 and
// unsupportedRaidLevel() 500, with the same code and text.
Reply::Status Reply::unsupportedRaidLevelWithOk(std::uint8_t primary)
{
    return fail(HTTP::HTTP_SUCCESS_OK, FAILURE_CODE, utils::Raid::unsupportedText(primary));
}

Reply::Status Reply::unsupportedRaidLevel(std::uint8_t primary)
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, utils::Raid::unsupportedText(primary));
}

Reply::Status Reply::physicalDevicesCollectionFailed()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE,
                "get physical devices collection api call failed");
}

// Passes an empty reason, so the answer has a single entry and shares its wording with
// flashFileReadFailedBecause().
Reply::Status Reply::flashFileReadFailed()
{
    return flashFileReadFailedBecause(std::string());
}

// Both entries carry the success code; a client tells the request for a new login from the
// description of entry 1. A reply that has already failed is left unchanged.
Reply::Status Reply::successAskingRelogin()
{
    if (m_failed) {
        return m_status;
    }
    writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
    m_response[JsonConstants::STATUS][std::size_t{1}] =
        statusObject(SUCCESS_CODE, JsonConstants::LOGOUT_REQUIRED);
    return m_status;
}

// Treats one library status apart from the rest. Status 105 answers HTTP 500 with success in entry
// 0 and 105 plus the given text in entry 1; another status, say 12, answers 500 with 12 and the
// text in entry 0.
Reply::Status Reply::flashRefused(int libraryStatus, const std::string& statusText)
{
    // Needed here because the interrupted case writes the response itself instead of going through
    // fail(), which would make this check.
    if (keepsEarlierFailure()) {
        return m_status;
    }
    if (libraryStatus == FLASH_INTERRUPTED_STATUS) {
        writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
        m_response[JsonConstants::STATUS][std::size_t{1}] =
            statusObject(static_cast<std::uint64_t>(libraryStatus), statusText);
        // Although entry 0 says success, the reply is recorded as failed, so a later success()
        // neither resets the status nor rewrites the entries.
        return recordFailure(HTTP::HTTP_SERVER_ERROR_INTERNAL);
    }
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, static_cast<std::uint64_t>(libraryStatus), statusText);
}

// invalidInput() with room for a cause: the same status, code and text, plus the reason in entry 1
// when there is one.
Reply::Status Reply::invalidInputBecause(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE, INVALID_INPUT_TEXT,
                          reason);
}

// operationNotAllowed() with the reason added as entry 1 under the same code.
Reply::Status Reply::operationNotAllowedBecause(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, codeOf(JsonConstants::INVALID_ID_CODE),
                          JsonConstants::INVALID_ACTION, reason);
}

Reply::Status Reply::invalidUriParameterBecause(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_URI_PARAMETER_CODE,
                          INVALID_URI_PARAMETER_TEXT, reason);
}

// The description is the fixed "element not found" text; what went wrong with the upload is told
// only in entry 1.
Reply::Status Reply::uploadNotFound(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, ELEMENT_NOT_FOUND_CODE, ELEMENT_NOT_FOUND_TEXT,
                          reason);
}

Reply::Status Reply::flashFileReadFailedBecause(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, "Reading flash file failed",
                          reason);
}

// Sends 400 and writes no status entry. The bodiless answers that follow work the same way through
// passedOnWithoutBody() and differ only in the HTTP status.
Reply::Status Reply::refusedWithoutBody()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
}

Reply::Status Reply::failedWithoutBody()
{
    return passedOnWithoutBody(HTTP::HTTP_SERVER_ERROR_INTERNAL);
}

Reply::Status Reply::refusedWithoutBodyUnauthorized()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED);
}

Reply::Status Reply::refusedWithoutBodyForbidden()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_FORBIDDEN);
}

Reply::Status Reply::refusedWithoutBodyMethodNotAllowed()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED);
}

Reply::Status Reply::refusedWithoutBodyNotFound()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
}

Reply::Status Reply::refusedWithoutBodyTimeout()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT);
}

Reply::Status Reply::refusedWithoutBodyGone()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE);
}

// Records the status but does not touch the response, so members already written there stay.
// childFailure() is the variant that empties it first.
Reply::Status Reply::passedOnWithoutBody(Status passedStatus)
{
    if (keepsEarlierFailure()) {
        return m_status;
    }
    return recordFailure(passedStatus);
}

// The body reports success while the HTTP status is 404. It writes and records by hand, keeping
// the same order as fail(): check, write, record.
Reply::Status Reply::lostEvent()
{
    if (keepsEarlierFailure()) {
        return m_status;
    }
    writeStatus(SUCCESS_CODE, JsonConstants::SUCCESS);
    return recordFailure(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
}

// The entry has a description and no code, so it is built by hand instead of with statusObject().
// The answer is sent with 200 but recorded as a failure.
Reply::Status Reply::operationNotSupported()
{
    if (keepsEarlierFailure()) {
        return m_status;
    }
    json::Object status;
    status[JsonConstants::DESC] = json::String(NOT_SUPPORTED_TEXT);
    // Starting from a new array drops entries written earlier. Setting only the description of
    // entry 0 would leave an old code standing beside it.
    m_response[JsonConstants::STATUS] = json::Array();
    m_response[JsonConstants::STATUS][std::size_t{0}] = status;
    return recordFailure(HTTP::HTTP_SUCCESS_OK);
}

Reply::Status Reply::emptyRequestBody()
{
    return passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
}

// Uses the library's return value as the body code and sends the error text as it is, where
// failedCommand() parses the code from the text and looks up a description.
Reply::Status Reply::rawCommandFailure(int libraryStatus, const std::string& errorText)
{
    const Status httpStatus = HTTP::HTTP_SERVER_ERROR_INTERNAL;
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % libraryStatus;
    // Tested before the sign check below, so this status gets the repository answer whatever its
    // numeric value is.
    if (libraryStatus == kCommandStatusNoControllerLibrary) {
        return repositoryNotInitialized();
    }
    // Zero and negative values are not sent as codes. A status of -3 answers with the general
    // failure code, while 12 is sent as 12 together with the error text.
    if (libraryStatus <= 0) {
        return fail(httpStatus, FAILURE_CODE, JsonConstants::FAILURE);
    }
    return fail(httpStatus, static_cast<std::uint64_t>(libraryStatus), errorText);
}

// Names the element after the fixed text: "VD 3" gives "Requested element not found in the stack.
// Element Details : VD 3". The three wrappers below choose 404, 400 or 200.
Reply::Status Reply::elementNotFoundWith(Status httpStatus, const std::string& element)
{
    return fail(httpStatus, ELEMENT_NOT_FOUND_CODE,
                std::string(ELEMENT_NOT_FOUND_TEXT) + ELEMENT_DETAILS + element);
}

Reply::Status Reply::elementNotFound(const std::string& element)
{
    return elementNotFoundWith(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, element);
}

Reply::Status Reply::elementNotFoundBadRequest(const std::string& element)
{
    return elementNotFoundWith(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, element);
}

Reply::Status Reply::elementNotFoundWithOk(const std::string& element)
{
    return elementNotFoundWith(HTTP::HTTP_SUCCESS_OK, element);
}

// Keeps a code and a wording of its own and answers 500, so clients can tell it from the "not
// found" answers.
Reply::Status Reply::elementMissing(const std::string& element)
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, 69635,
                std::string("Requested element is missing from the stack.") + ELEMENT_DETAILS + element);
}

// Gives the same answer as elementNotInStack(): 404 with the fixed text and no element details.
Reply::Status Reply::serverNotFound()
{
    return fail(http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, ELEMENT_NOT_FOUND_CODE,
                ELEMENT_NOT_FOUND_TEXT);
}

Reply::Status Reply::elementNotInStack()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, ELEMENT_NOT_FOUND_CODE, ELEMENT_NOT_FOUND_TEXT);
}

// Here the description is looked up from the code and the request URI, unlike
// elementNotFoundWith(), which appends an element name to a fixed text.
Reply::Status Reply::elementNotFoundAtWith(Status httpStatus, const std::string& requestUri)
{
    return fail(httpStatus, ELEMENT_NOT_FOUND_CODE,
                plugins::OrvikStatusCode::getOrvikStatusDesc(ELEMENT_NOT_FOUND_CODE, requestUri));
}

Reply::Status Reply::elementNotFoundAt(const std::string& requestUri)
{
    return elementNotFoundAtWith(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, requestUri);
}

Reply::Status Reply::elementNotFoundAtNotFound(const std::string& requestUri)
{
    return elementNotFoundAtWith(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, requestUri);
}

Reply::Status Reply::elementNotFoundAtServerError(const std::string& requestUri)
{
    return elementNotFoundAtWith(HTTP::HTTP_SERVER_ERROR_INTERNAL, requestUri);
}

Reply::Status Reply::stateDoesNotSupportOperationWith(Status httpStatus, const std::string& element)
{
    return fail(httpStatus, STATE_NOT_SUPPORTED_CODE,
                std::string(STATE_NOT_SUPPORTED_TEXT) + ELEMENT_DETAILS + element);
}

Reply::Status Reply::stateDoesNotSupportOperation(const std::string& element)
{
    return stateDoesNotSupportOperationWith(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, element);
}

// Same status and code as stateDoesNotSupportOperation(), but described by way of the request URI.
// stateDoesNotSupportOperationNow() sends the bare sentence, for callers with neither an element
// nor a URI to name.
Reply::Status Reply::stateDoesNotSupportOperationAt(const std::string& requestUri)
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, STATE_NOT_SUPPORTED_CODE,
                plugins::OrvikStatusCode::getOrvikStatusDesc(STATE_NOT_SUPPORTED_CODE, requestUri));
}

Reply::Status Reply::stateDoesNotSupportOperationNow()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, STATE_NOT_SUPPORTED_CODE, STATE_NOT_SUPPORTED_TEXT);
}

Reply::Status Reply::stateDoesNotSupportOperationServerError(const std::string& element)
{
    return stateDoesNotSupportOperationWith(HTTP::HTTP_SERVER_ERROR_INTERNAL, element);
}

// The shared body of the "not allowed" answers. logonRefused() also calls it directly to keep a
// status that has no wrapper of its own.
Reply::Status Reply::operationNotAllowedWith(Status httpStatus)
{
    return fail(httpStatus, codeOf(JsonConstants::INVALID_ID_CODE), JsonConstants::INVALID_ACTION);
}

Reply::Status Reply::operationNotAllowed()
{
    return operationNotAllowedWith(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
}

// Tells the client both the value and where the limit can be read. Member "size", value 20,
// maximum 16 and limit member "maxSize" give "size 20 is above 16, the most this server takes
// (maxSize in the operation's descriptor)". The comparison is the caller's job; nothing is checked
// here.
Reply::Status Reply::valueAboveLimit(const std::string& member, double value, double maximum,
                                     const std::string& limitMember)
{
    std::ostringstream text;
    text << member << " " << value << " is above " << maximum << ", the most this server takes ("
         << limitMember << " in the operation's descriptor)";
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, codeOf(JsonConstants::INVALID_ID_CODE), text.str());
}

Reply::Status Reply::operationNotAllowedNotFound()
{
    return operationNotAllowedWith(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
}

Reply::Status Reply::operationNotAllowedServerError()
{
    return operationNotAllowedWith(HTTP::HTTP_SERVER_ERROR_INTERNAL);
}

Reply::Status Reply::operationNotAllowedWithOk()
{
    return operationNotAllowedWith(HTTP::HTTP_SUCCESS_OK);
}

// The label ends in a space and another is added, so two spaces stand before the verb. Changing
// the pieces changes the text clients receive.
Reply::Status Reply::refusedForElement(Status httpStatus, const std::string& verb)
{
    return fail(httpStatus, codeOf(JsonConstants::INVALID_ID_CODE),
                std::string(JsonConstants::INVALID_ACTION) + "." + " Operation Details : " + " " + verb);
}

Reply::Status Reply::operationRefusedForElement(const std::string& verb)
{
    return refusedForElement(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, verb);
}

Reply::Status Reply::operationRefusedForElementWithOk(const std::string& verb)
{
    return refusedForElement(HTTP::HTTP_SUCCESS_OK, verb);
}

Reply::Status Reply::emptyDriveGroupList()
{
    return fail(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, codeOf(JsonConstants::INVALID_ID_CODE),
                JsonConstants::INVALID_NUMBER_OF_DGS);
}

// Delegates with an empty reason, which leaves out entry 1.
Reply::Status Reply::invalidUriParameter()
{
    return invalidUriParameter(std::string());
}

Reply::Status Reply::invalidUriParameter(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_URI_PARAMETER_CODE,
                          INVALID_URI_PARAMETER_TEXT, reason);
}

// The same code and text as invalidUriParameter(), sent as "unprocessable entity"; the variant
// after it sends 404.
Reply::Status Reply::invalidUriParameterUnprocessable()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNPROCESSABLE_ENTITY, INVALID_URI_PARAMETER_CODE,
                INVALID_URI_PARAMETER_TEXT);
}

Reply::Status Reply::invalidUriParameterNotFound()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, INVALID_URI_PARAMETER_CODE, INVALID_URI_PARAMETER_TEXT);
}

Reply::Status Reply::controllerDetailsUnreadable()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, LEGACY_LD_FAILURE_CODE,
                "Error. Fetching Controller Details");
}

Reply::Status Reply::maximumLogicalDrivesPresent()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, LEGACY_LD_FAILURE_CODE, "Error. Maximum LD's Present");
}

// The description is fixed and the particular cause goes into entry 1, if the caller has one.
Reply::Status Reply::noRoomForLogicalDrives(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, LEGACY_LD_FAILURE_CODE,
                          "Error. Maximum number array is already configured", reason);
}

Reply::Status Reply::invalidArrayId()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, OPERATION_REFUSED_CODE, "invalid Array id");
}

Reply::Status Reply::volumeLargerThanHole()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, LEGACY_LD_FAILURE_CODE,
                "Error. volume size specified is more than max Ld size allowed for this config");
}

// Same code and text as invalidInput(), but with 404 in place of 400.
Reply::Status Reply::ssdCacheInvalidInput()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, INVALID_INPUT_CODE, INVALID_INPUT_TEXT);
}

Reply::Status Reply::maximumVolumeConfigured()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, FAILURE_CODE, "Maximum volume already configured");
}

// A member drive that cannot be read answers 500, while a spare drive that cannot be read answers
// 400 below; the body code is the same for both.
Reply::Status Reply::memberDriveUnreadable()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, FAILURE_CODE, "Problem getting PD Information");
}

Reply::Status Reply::spareDriveUnreadable()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, FAILURE_CODE, "Error fethcing Spare PD information");
}

Reply::Status Reply::invalidQueryParameter()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, 5003, "Invalid Query Parameter");
}

Reply::Status Reply::energyPackNotPresent()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, ENERGY_PACK_NOT_PRESENT_CODE,
                ENERGY_PACK_NOT_PRESENT_TEXT);
}

Reply::Status Reply::osDriveNotErasable()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, 5054, "This is an OS Drive. Erase cannot be performed");
}

Reply::Status Reply::osDriveNotInitializable()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, 5054,
                "This is an OS Drive. Initialization cannot be performed");
}

Reply::Status Reply::osDriveNotConfirmed()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, 5054,
                "This is an OS Drive. Device cannot be changed to Unconfigured Good");
}

// The OS drive refusals share code 5054. This one takes the end of the sentence from the caller,
// so the consequence must be a complete sentence that can follow "This is an OS Drive. ".
Reply::Status Reply::osVirtualDriveNotConfirmed(const std::string& consequence)
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, 5054, "This is an OS Drive. " + consequence);
}

Reply::Status Reply::invalidRequestBodyParameter()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, 5065, "Invalid Request Body Parameter");
}

// Answers 200, so the client has to look at code 9098 to see that there is no history. The reply
// still counts as failed.
Reply::Status Reply::eventHistoryNotGenerated()
{
    return fail(HTTP::HTTP_SUCCESS_OK, 9098, "EventHistory not generated for this Controller");
}

Reply::Status Reply::invalidAlertConfiguration()
{
    return invalidAlertConfiguration(std::string());
}

Reply::Status Reply::invalidAlertConfiguration(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, 9099,
                          "Invalid Alert Configuration received from Client", reason);
}

Reply::Status Reply::invalidAlertConfigurationServerError()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, 9099, "Invalid Alert Configuration received from Client");
}

// The HTTP status is 200 because the result is carried in the body: code 9100 in entry 0 and the
// reason, if given, in entry 1.
Reply::Status Reply::testEmailFailed(const std::string& reason)
{
    return failWithReason(HTTP::HTTP_SUCCESS_OK, 9100, "Test Email Failed", reason);
}

// Adds a reason to a refusal that takes none of its own. The refusal is passed as a member
// function pointer, for example refusedBecause(&Reply::invalidInput, "name is empty"), and runs
// first so that its code can be read back and repeated in entry 1.
Reply::Status Reply::refusedBecause(Answer refusal, const std::string& reason)
{
    // Has to be asked before the refusal runs. Inside it the failure would be kept correctly, but
    // the reason would then be attached to the earlier failure's entry.
    if (keepsEarlierFailure()) {
        return m_status;
    }
    const Status status = (this->*refusal)();
    const json::UInt64* code =
        json::find<json::UInt64>(m_response, JsonConstants::STATUS, std::size_t{0}, JsonConstants::CODE);
    // A null pointer means entry 0 holds no unsigned code, as can happen after a refusal that
    // writes no body; the reason is then left out.
    if (code != nullptr && !reason.empty()) {
        m_response[JsonConstants::STATUS][std::size_t{1}] = statusObject(code->Value(), reason);
    }
    return status;
}

// Answers with the child's HTTP status and an empty object, discarding what had been put into the
// response so far. The check comes first, so an earlier failure keeps its body.
Reply::Status Reply::childFailure(Status childStatus)
{
    if (keepsEarlierFailure()) {
        return m_status;
    }
    m_response = json::Object();
    return recordFailure(childStatus);
}

Reply::Status Reply::authenticationTypeNotSpecified()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, FAILURE_CODE,
                JsonConstants::AUTHENTICATION_TYPE_NOTSPECIFIED);
}

Reply::Status Reply::authenticationTypeUnsupported()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, FAILURE_CODE,
                JsonConstants::AUTHENTICATION_TYPE_UNSUPPORTED);
}

// Turns an authenticator's refusal into an answer. A nonzero code is sent with its own text; code
// 0 is mapped by HTTP status to one of the fixed answers, and the given text is then not used.
Reply::Status Reply::logonRefused(Status httpStatus, int errorCode, const std::string& errorText)
{
    // Only asks and does not clear m_replacing, so when a replacement is armed the fixed answers
    // called below still pass their own check in fail().
    if (keepsEarlierFailure()) {
        return m_status;
    }
    if (errorCode == 0) {
        // A refusal that carries no code of its own (input the authenticator
        // cannot use, a directory login that is switched off, an empty
        // directory password) never answers with the success code.
        switch (httpStatus) {
        case HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST:
            return invalidInput();
        case HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED:
            return badCredentials();
        default:
            return operationNotAllowedWith(httpStatus);
        }
    }
    // The 0 only fills the place until the real code is set just below; this call is made for the
    // description.
    writeStatus(0, errorText);
    json::UnknownElement& status = m_response[JsonConstants::STATUS][std::size_t{0}];
    // writeStatus() takes unsigned codes, so the code is set here by sign. 1326 is stored as an
    // unsigned integer, while -1 is stored as a Number and keeps its sign instead of becoming a
    // huge value.
    status[JsonConstants::CODE] =
        errorCode >= 0 ? json::UnknownElement(json::UInt64(static_cast<std::uint64_t>(errorCode)))
                       : json::UnknownElement(json::Number(errorCode));
    return recordFailure(httpStatus);
}

Reply::Status Reply::badCredentials()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED, BAD_CREDENTIALS_CODE, BAD_CREDENTIALS_TEXT);
}

// The code comes from a text constant through codeOf(), whereas userAlreadyLoggedIn() uses the
// general failure code; both answer 401.
Reply::Status Reply::userLimitReached()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED,
                codeOf(JsonConstants::AUTHENTICATION_USER_LIMIT_REACHED_CODE),
                JsonConstants::AUTHENTICATION_USER_LIMIT_REACHED);
}

Reply::Status Reply::userAlreadyLoggedIn()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED, FAILURE_CODE,
                JsonConstants::AUTHENTICATION_USER_ALREADY_LOGGED_IN);
}

Reply::Status Reply::invalidSession()
{
    return fail(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED, INVALID_SESSION_CODE, JsonConstants::INVALID_SESSION);
}

// Answers 200 with the general failure code, so the refusal shows only in the body.
Reply::Status Reply::loginNotSupported()
{
    return fail(HTTP::HTTP_SUCCESS_OK, FAILURE_CODE, JsonConstants::LOGIN_NOT_SUPPORTED);
}

// Returns an entry for the caller to place and leaves this reply's status and response alone.
// directoryLoginNotConfigured() is its counterpart for a kind of login that is not available.
json::Object Reply::loginKindOffered()
{
    return statusObject(SUCCESS_CODE, JsonConstants::SUCCESS);
}

json::Object Reply::directoryLoginNotConfigured()
{
    return statusObject(codeOf(JsonConstants::INVALID_ID_CODE), JsonConstants::INVALID_ACTION);
}

Reply::Status Reply::gatewayError()
{
    return fail(HTTP::HTTP_SERVER_ERROR_INTERNAL, GATEWAY_ERROR_CODE, GATEWAY_ERROR_TEXT);
}

// Pairs the "gone" status with the invalid session code. The text names the server twice, the
// address stored with the login and the address now in use, so the user can see why the stored
// login was not sent.
Reply::Status Reply::storedLoginForAnotherAddress(const std::string& serverId, const std::string& address,
                                                  const std::string& stored)
{
    return fail(HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE, INVALID_SESSION_CODE,
                "The stored login of " + serverId + " was stored for " +
                    (stored.empty() ? "no address" : stored) + "; the server now answering as " + serverId +
                    " is at " + address +
                    ", and nothing stored is sent to it. A login there sends it the password typed.");
}

} // namespace support
} // namespace plugins
