#pragma once

// The one catalogue of "status" answers. Everything that answers a REST
// request (handlers of every plugin, the dispatcher, the REST command
// handler) makes one Reply on the response document and answers every
// outcome through it; each function writes the "status" object and records
// the HTTP status together, so nobody spells a code and a text by hand:
//
//     support::Reply reply(response);
//     if (table == nullptr) {
//         return reply.repositoryNotInitialized();   // 500 {5057, "Repository Not Initialized"}
//     }
//     ...
//     return reply.success();                        // 200 {0, "success"}, or the earlier failure
//
// The status object is written in place as "status"[0] {"code", "description"};
// the other members of the response stay where they are. Each answer fixes
// its own HTTP status, code and text; a resource that answers the same
// failure with another status has a function of its own for it. The first
// failure recorded is the answer: a later success or failure changes nothing.

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace utils {
class StatusException;
}

namespace plugins {
namespace support {

class HUBREX_EXPORT Reply {
public:
    using Status = http::HTTPCommand::HTTPStatus_;
    // One of the answers below that takes nothing: what a resource states as
    // its answer to a case (&Reply::schemaValidationErrorNotFound, ...).
    using Answer = Status (Reply::*)();

    static constexpr std::uint64_t SUCCESS_CODE = 0;
    static constexpr std::uint64_t FAILURE_CODE = 1;
    static constexpr std::uint64_t INVALID_INPUT_CODE = 2;
    static constexpr std::uint64_t UNKNOWN_CONTROLLER_CODE = 12;
    static constexpr std::uint64_t REPOSITORY_MISSING_CODE = 5057;
    static constexpr std::uint64_t ACCESS_DENIED_CODE = 5062;
    static constexpr std::uint64_t SCHEMA_VALIDATION_CODE = 69633;
    static constexpr std::uint64_t ELEMENT_NOT_FOUND_CODE = 69634;
    static constexpr std::uint64_t RESOURCE_RESERVATION_CODE = 86017;
    static constexpr std::uint64_t BAD_CREDENTIALS_CODE = 65537;
    static constexpr std::uint64_t GATEWAY_ERROR_CODE = 5069;
    static const char* const SCHEMA_VALIDATION_TEXT;    // "Schema validation error"
    static const char* const REPOSITORY_MISSING_TEXT;   // "Repository Not Initialized"
    static const char* const ACCESS_DENIED_TEXT;        // "User does not posses sufficient ..."
    static const char* const RESOURCE_RESERVATION_TEXT; // "Operation failed because of a ..."
    static const char* const BAD_CREDENTIALS_TEXT;      // "Logon failure: unknown user name or bad password"
    static const char* const GATEWAY_ERROR_TEXT;        // "Gateway error"

    explicit Reply(json::Object& response);

    // 200 {0, "success"}; after a recorded failure the failure stays and its
    // status is returned.
    Status success();
    // 201 {0, "success"}: a resource created; a recorded failure stays.
    Status created();

    // --- Failures of every resource ---
    // 500 {1, "failure"}: the server could not finish the request (a file or
    // list of its own unreadable or unwritable, an exception in the handler).
    Status internalFailure();
    // 500 {1, "The server cannot use its own file: " + file}: a file the
    // server keeps for itself (a configuration, a key; `file` names which,
    // not where) is missing, of another kind or unreadable, where the
    // request was usable. The caller logs the file's path and fault. A
    // reason (where in the file, and what is wrong there) follows as {1, reason}.
    Status serverFileUnusable(const std::string& file, const std::string& reason = std::string());
    // 500 {1, "failure"}: a request that the answer is built from failed.
    Status childRequestFailed();
    // 500 {1, "Failure"}: a virtual drive that a list of virtual drives names
    // could not be read.
    Status listedVirtualDriveUnreadable();
    // {1, "failure"} with the status of the request that the answer passes on
    // (a creation handed to the configuration service, and its child reads).
    Status nestedRequestFailed(Status nestedStatus);
    // 400 {1, "failure"}: a request value the handler cannot use (a login
    // text too long for its record, an action that is no text).
    Status unusableRequestValue();
    // 404 {1, "failure"}: a controller or enclosure path identifier that is no
    // number of its range.
    Status pathIdNotANumber();
    // 401 {1, "failure"}: a logout of a session that is no longer there.
    Status sessionNotFound();
    // 410 {1, "failure"}: an event poll that was given up while it waited.
    Status eventPollAbandoned();
    // 400 {69633, "Schema validation error"}: a bad path value.
    Status schemaValidationError();
    // The same answered 404 (an identifier that names no element), 200 or
    // 500, as the resources that answer so.
    Status schemaValidationErrorNotFound();
    Status schemaValidationErrorWithOk();
    Status schemaValidationErrorServerError();
    // 400 {2, "Invalid Input"}: a request body that is not valid input.
    Status invalidInput();
    // 400 {2, "Character length exceeds allowed limit of 15"}: a virtual
    // drive's name longer than its record holds.
    Status nameTooLong();
    // 413 {2, "Request body too large"}: a body above the size the server reads.
    Status bodyTooLarge();
    // 413 {2, "Batch answer too large"}: the answers of a batch's sub-requests
    // together above the size a batch may answer.
    Status batchAnswerTooLarge();
    // 415 {2, "Unsupported media type"}: a body of a type the route does not take.
    Status unsupportedMediaType();
    // 403 {2, "Request from another site"}: an Origin or Referer that names
    // another host than the request's.
    Status crossSiteRequest();
    // 503 {1, "Server busy, try again later"}, with "Retry-After": the server
    // takes no more requests of this kind now (every request thread busy,
    // logins waiting for a logon service, requests to one managed server), or
    // a login's logon did not end in time.
    Status serverBusy();
    // 400 {69637, "failure"}: a request that names no server.
    Status missingServerId();
    // 500 {5057, "Repository Not Initialized"}: no repository library, no
    // command-table access object or no command table.
    Status repositoryNotInitialized();
    // 403 {5062, "User does not posses sufficient permission to perform this Operation."}.
    Status insufficientPermission();
    // 404 {12, "failure"}: a controller id that is no controller index.
    Status controllerNotFound();
    // 400 {2, "invalid controller id"}: a controller that the server's
    // SAS-address list does not hold, or a list that cannot be read.
    Status invalidControllerId();
    // 500 {libraryStatus, "Get Config data Failed"}: the configuration read
    // of the array scan failed with that controller status (1026, no
    // controller library for the server, answers repositoryNotInitialized).
    Status configurationReadFailed(int libraryStatus);
    // 500 {libraryStatus, "failure"}: a controller command failed and its own
    // status is the code (the free-space resources' configuration read).
    Status commandStatusFailure(int libraryStatus);
    // The same answered 200 (the controller's free spaces).
    Status commandStatusFailureWithOk(int libraryStatus);
    // 400 {86017, "Operation failed because of a resource reservation error"}.
    Status resourceReservationError();
    // The same answered 500 (the enclosures list, the operations that need
    // a free controller) or 200 (a controller's diagnostic document).
    Status resourceReservationErrorServerError();
    Status resourceReservationErrorWithOk();
    // 404 {69637, "failure"}: a path identifier that is no element number.
    Status invalidElementId();
    // The same answered 400 (the controller operations that answer so).
    Status invalidElementIdBadRequest();
    // 200 {0, "success"} followed by {hintCode, "Please Logout and Re-login
    // ..."}: a change on a remote server that takes effect after its reboot.
    // After a recorded failure the failure stays.
    Status successWithLogoutHint(std::uint64_t hintCode);
    // 200 {0, "success"} followed by {code, description}: a change the
    // controller accepted that a further user action completes.
    // After a recorded failure the failure stays.
    Status successWithFollowUp(std::uint64_t code, const std::string& description);
    // 500: a controller command failed with `libraryStatus`; `errorText` is
    // the command table's text for it (getErrorDesc). The status of a server
    // without a controller library (1026) answers repositoryNotInitialized. The code is that text read
    // as a number and the description the status description of the code
    // for `requestUri`. A text that gives no code ("Error", "Failed to
    // acquire Mutex") answers {1, "failure"}: a failure never carries 0.
    Status commandFailure(int libraryStatus, const std::string& errorText, const std::string& requestUri);
    // The same for the read of the element the path names (its record, the
    // controller of its path): a code of 69634 says that element is not
    // there, the client's error, and answers 404; any other 500.
    Status pathElementReadFailure(int libraryStatus, const std::string& errorText,
                                  const std::string& requestUri);
    // The same answered 400 or 200, as the resources that answer so.
    Status commandFailureBadRequest(int libraryStatus, const std::string& errorText,
                                    const std::string& requestUri);
    Status commandFailureWithOk(int libraryStatus, const std::string& errorText,
                                const std::string& requestUri);
    // The same answered 410: the repository no longer knows the server or
    // the session, which makes clients log in again.
    Status commandFailureSessionGone(int libraryStatus, const std::string& errorText,
                                     const std::string& requestUri);
    // 500: the same failure answered with the command's own status as the
    // code and the command table's text as the description, as the energy
    // pack's operation collection and the foreign configuration's import
    // answer their reads (1026 still answers repositoryNotInitialized; a
    // status that is no positive code answers {1, "failure"}).
    Status rawCommandFailure(int libraryStatus, const std::string& errorText);
    // A child request that the answer depends on failed: the child's status
    // with an empty document.
    Status childFailure(Status childStatus);

    // --- Failures of the controller's elements and their operations ---
    // 404 {69634, "Requested element not found in the stack. Element Details : " + element}.
    Status elementNotFound(const std::string& element);
    // The same answered 400 or 200, as the resources that answer so.
    Status elementNotFoundBadRequest(const std::string& element);
    Status elementNotFoundWithOk(const std::string& element);
    // 500 {69635, "Requested element is missing from the stack. Element Details : " + element}.
    Status elementMissing(const std::string& element);
    // 400 {69634, the status description of 69634 for `requestUri`}: the
    // element the path names is not among the controller's.
    Status elementNotFoundAt(const std::string& requestUri);
    // The same answered 404 (the health resources) or 500 (the virtual-drive
    // lists of a drive group or controller).
    Status elementNotFoundAtNotFound(const std::string& requestUri);
    Status elementNotFoundAtServerError(const std::string& requestUri);
    // 404 {69634, "Requested element not found in the stack."}: a server
    // identifier that discovery does not list.
    Status serverNotFound();
    // 404 {69634, "Requested element not found in the stack."}: a drive
    // group or controller that the operations list cannot find.
    Status elementNotInStack();
    // 400 {69636, "Current state of the target element does not support the
    // operation. Element Details : " + element}.
    Status stateDoesNotSupportOperation(const std::string& element);
    // 400 {69636, the status description of 69636 for `requestUri`}: an
    // operation the element's descriptor does not offer in its state,
    // answered as the controller's own refusal is, without sending it.
    Status stateDoesNotSupportOperationAt(const std::string& requestUri);
    // 400 {69636, "Current state of the target element does not support the
    // operation"}: an action its descriptor lists but does not allow now.
    Status stateDoesNotSupportOperationNow();
    // The same answered 500 (a virtual drive's consistency check).
    Status stateDoesNotSupportOperationServerError(const std::string& element);
    // 400 {69637, "Operation is either not allowed or not supported"}: an
    // operation request whose action or parameter the operation does not take.
    Status operationNotAllowed();
    // 400 {69637, "<member> <value> is above <maximum>, the most ..."}: a
    // number of an operation's parameters beyond the limit that its
    // descriptor gives as `limitMember`.
    Status valueAboveLimit(const std::string& member, double value, double maximum,
                           const std::string& limitMember);
    // The same answered 404, 500 or 200, as the resources that answer so.
    Status operationNotAllowedNotFound();
    Status operationNotAllowedServerError();
    Status operationNotAllowedWithOk();
    // 400 {69637, "Operation is either not allowed or not supported. Operation
    // Details :  " verb}: a request the element refuses for what it is (a
    // drive holding the operating system).
    Status operationRefusedForElement(const std::string& verb);
    // The same answered 200 (the older logical-drive resources).
    Status operationRefusedForElementWithOk(const std::string& verb);
    // {69637, "The Drive Group list is empty."}, 400: a dedicated hot spare
    // requested for no drive group.
    Status emptyDriveGroupList();
    // 400 {5002, "Invalid URI Parameter"}: a request that names nothing to
    // change, a value out of range or a file that is no firmware image.
    Status invalidUriParameter();
    // The same followed by {5002, reason}: the member at fault and why.
    Status invalidUriParameter(const std::string& reason);
    // The same answered 422 (a value the operation cannot take) or 404.
    Status invalidUriParameterUnprocessable();
    Status invalidUriParameterNotFound();
    // 404 {5003, "Invalid Query Parameter"}: a paging query value that is
    // no decimal number of the signed 32-bit range.
    Status invalidQueryParameter();
    // 400 {69639, "Element does not contain the expected parameters, so the
    // requested operation cannot be performed"}: an action the resource does not know.
    Status missingExpectedParameters();
    // 400 {69637, "Operation is either not allowed or not supported. Operation
    // Details : " + operation}: the controller's state forbids the operation.
    Status operationRefused(const std::string& operation);
    // The same answered 500 (a virtual drive's expansion).
    Status operationRefusedServerError(const std::string& operation);
    // --- The older logical-drive resources (free holes, creation on a hole) ---
    // 500 {32, "Error. Fetching Controller Details"}.
    Status controllerDetailsUnreadable();
    // 400 {32, "Error. Maximum LD's Present"}: more virtual drives than the controller takes.
    Status maximumLogicalDrivesPresent();
    // 400 {32, "Error. Maximum number array is already configured"}: the new drives do not fit the hole.
    // A reason (the member at fault and why) follows as {32, reason}.
    Status noRoomForLogicalDrives(const std::string& reason = std::string());
    // --- Virtual drives on the free space of a drive group ---
    // 404 {69637, "invalid Array id"}: the drive group is not in the array scan.
    Status invalidArrayId();
    // 400 {32, "Error. volume size specified is more than max Ld size allowed
    // for this config"}: the requested sizes do not fit the hole.
    Status volumeLargerThanHole();
    // --- SSD-cache virtual drives ---
    // 404 {2, "Invalid Input"}: a request the SSD-cache records cannot take.
    Status ssdCacheInvalidInput();
    // 400 {1, "Maximum volume already configured"}: no target id or array reference left.
    Status maximumVolumeConfigured();
    // 500 {1, "Problem getting PD Information"}: a member drive could not be read.
    Status memberDriveUnreadable();
    // 400 {1, "Error fethcing Spare PD information"}: a spare drive could not be read.
    Status spareDriveUnreadable();

    // 404 {4, "Energy Pack Not Present"}.
    Status energyPackNotPresent();
    // {5054, "This is an OS Drive. Erase cannot be performed"}, 400: an
    // erase of a drive whose logical drives carry partitions, not confirmed.
    Status osDriveNotErasable();
    // {5054, "This is an OS Drive. Initialization cannot be performed"}, 400.
    Status osDriveNotInitializable();
    // 400 {5054, "This is an OS Drive. Device cannot be changed to Unconfigured
    // Good"}: a move that would destroy a drive's data, not confirmed.
    Status osDriveNotConfirmed();

    // 400 {5054, "This is an OS Drive. " + consequence}: an operation that
    // destroys the operating system's virtual drive, not confirmed.
    Status osVirtualDriveNotConfirmed(const std::string& consequence);
    // 400 {5065, "Invalid Request Body Parameter"}: a body value the
    // operation does not take.
    Status invalidRequestBodyParameter();

    // --- The monitor's event history and alert configuration ---
    // 200 {9098, "EventHistory not generated for this Controller"}: no events
    // file and nothing cached for the controller.
    Status eventHistoryNotGenerated();
    // 400 {9099, "Invalid Alert Configuration received from Client"}.
    Status invalidAlertConfiguration();
    // The same followed by {9099, reason}: the member at fault, what it
    // takes and what it was given.
    Status invalidAlertConfiguration(const std::string& reason);
    // The same answered 500: a configuration the monitor could not apply or send.
    Status invalidAlertConfigurationServerError();
    // 200 {9100, "Test Email Failed"}: the test e-mail did not go out. A
    // reason (the setting at fault and why) follows as {9100, reason}.
    Status testEmailFailed(const std::string& reason = std::string());

    // --- Failures of the login resources ---
    // 400 {1, "Malformed json - authentication type not specified"}.
    Status authenticationTypeNotSpecified();
    // 404 {1, "Malformed json - authentication type unsupported"}.
    Status authenticationTypeUnsupported();
    // The logon service refused the credentials: its error code (a negative
    // code of the LDAP client kept as such) and text. A refusal without a
    // code (0) answers the catalogue's answer for its status instead: 400
    // invalidInput, 401 badCredentials, any other operationNotAllowed.
    Status logonRefused(Status httpStatus, int errorCode, const std::string& errorText);
    // 401 {65537, "Logon failure: unknown user name or bad password"}: the
    // credentials were refused before any logon service saw them.
    Status badCredentials();
    // 401 {2, "max user count reached"}.
    Status userLimitReached();
    // 401 {1, "An user is already Logged in with Different Credentials"}.
    Status userAlreadyLoggedIn();
    // 401 {401, "InvalidSession"}.
    Status invalidSession();
    // 200 {1, "Login not supported"}: no kind of login is offered.
    Status loginNotSupported();
    // The status element of one kind of login in the login document:
    // {0, "success"} for a kind that is offered, {69637, "Operation is
    // either not allowed or not supported"} for a directory login whose
    // server details are not configured (the kind is left out).
    static json::Object loginKindOffered();
    static json::Object directoryLoginNotConfigured();

    // --- The gateway ---
    // 500 {5069, "Gateway error"}: a managed server answered with a status
    // this server never answers with (a redirect among them).
    Status gatewayError();
    // 410 {401, "The stored login of <id> was stored for <stored>; the
    // server now answering as <id> is at <address>, and nothing stored is
    // sent to it. A login there sends it the password typed."}: the
    // server's name is now heard at another address than the one its stored
    // login was stored for (an older entry's: "no address").
    Status storedLoginForAnotherAddress(const std::string& serverId, const std::string& address,
                                        const std::string& stored);

    // 500 {1, "get physical devices collection api call failed"}: the drive
    // list a configuration service needs did not answer.
    Status physicalDevicesCollectionFailed();
    // 500 {5055, "Error while processing Physical Devices Plugin"}: a member
    // drive's information a drive-group descriptor needs did not answer.
    Status physicalDeviceReadFailed();
    // The reads a document is built from, each failure with the text it has
    // always been answered with.
    enum class FailedRead {
        DriveGroups,             // "get driveGroup plugin call failed"
        DriveGroupVirtualDrives, // "get DriveGroupLDInfo plugin call failed"
        VirtualDrive,            // "get LogicalDriveInfo plugin call failed"
        // The flash utilization's sums, spelt "plug-in":
        FlashGroupDrives,        // "get DriveGroupPDInfo plug-in call failed"
        FlashGroupVirtualDrives, // "get DriveGroupLDInfo plug-in call failed"
        FlashVirtualDrive,       // "get LogicalDriveInfo plug-in call failed"
    };
    // 500 {1, the read's text}: such a read did not answer.
    Status readFailed(FailedRead read);
    // 500 {1, "Failed: either totalPd count or minimum required drive is
    // equal to 0"}: a configuration service's possible sizes for a controller
    // that names no drives or no fewest drives of a RAID level.
    Status possibleSizesUnbuildable();
    // 200 {1, "Unsupported or invalid Raidlevel = <primary>"}: an array scan
    // met a virtual drive of a RAID level no level of this server names.
    Status unsupportedRaidLevelWithOk(std::uint8_t primary);
    // The same answered 500 (the older foreign-configuration document).
    Status unsupportedRaidLevel(std::uint8_t primary);

    // --- Controller settings and firmware ---
    // 500 {1, "Reading flash file failed"}: the uploaded image cannot be
    // opened or read whole.
    Status flashFileReadFailed();
    // 400 {5002, "File Size Exceeds supported size of 16 MB"}.
    Status fileTooLarge();
    // 500 {69638, "Operation already in progress"}.
    Status operationInProgress();
    // 200 {33044, "The firmware version and the NVDATA version ... is same as ..."}.
    Status sameFirmwareVersion();
    // 200 [{0, "success"}, {0, "Please Logout and Re-login ..."}]: a remote flash.
    Status successAskingRelogin();
    // A flash that the library refused: [{status, text}], or for status 105
    // [{0, "success"}, {105, text}]; 500 either way.
    Status flashRefused(int libraryStatus, const std::string& statusText);
    // The refusals of an upload or a flash before anything is sent, each
    // followed by a second status {code, reason} that says what to mend:
    // 400 {2, "Invalid Input"}: a member of the body of another kind, range
    // or name, a missing one, or an uploaded file that is no firmware image.
    Status invalidInputBecause(const std::string& reason);
    // 400 {69637, "Operation is either not allowed or not supported"}: an
    // action the operation does not offer, a resource that does nothing.
    Status operationNotAllowedBecause(const std::string& reason);
    // 400 {5002, "Invalid URI Parameter"}: an image or a path made for
    // controllers of another family.
    Status invalidUriParameterBecause(const std::string& reason);
    // 404 {69634, "Requested element not found in the stack."}: an id that
    // names no upload.
    Status uploadNotFound(const std::string& reason);
    // 500 {1, "Reading flash file failed"}: an upload that is not the one
    // its upload stored (cut, changed, unrecorded, past its time).
    Status flashFileReadFailedBecause(const std::string& reason);
    // 400, no status object: a request refused before its answer began (a
    // resource that answers in-process requests only, a request without the
    // values it needs).
    Status refusedWithoutBody();
    // The same answered 401, 403, 404, 405, 408 or 410, as the resources and
    // the dispatch answer so.
    Status refusedWithoutBodyUnauthorized();
    Status refusedWithoutBodyForbidden();
    Status refusedWithoutBodyMethodNotAllowed();
    Status refusedWithoutBodyNotFound();
    Status refusedWithoutBodyTimeout();
    Status refusedWithoutBodyGone();
    // 500, no status object: a failure thrown while the answer was built.
    Status failedWithoutBody();
    // The status of a session check or child request that the answer passes
    // on, no status object.
    Status passedOnWithoutBody(Status passedStatus);
    // 404 with {0, "success"}: a woken long poll found the event queue empty;
    // the answer keeps the empty batch it carries.
    Status lostEvent();
    // 200 [{"description": "operation not supported"}] (no code).
    Status operationNotSupported();
    // 400, no status object: an upload with an empty request body.
    Status emptyRequestBody();

    // --- Reads below a handler that failed, given back to it ---
    // 500 {status, text}: a controller read that failed, its status and the
    // command table's text for it.
    Status readFailed(int libraryStatus, const std::string& text);
    // 500 {status, "error in getConfigurationData"}: the controller's
    // configuration could not be read.
    Status configurationUnreadable(int libraryStatus);
    // 500 {1, "Failed to get foreign configuration data"}.
    Status foreignConfigurationUnreadable();
    // 400 {2, "invalid Array id "}: a drive group the array scan does not list.
    Status driveGroupNotScanned();

    // --- Exceptions that carry their own code and message ---
    // An exception that reached the handler: its status code and message,
    // its text logged at the error level, with the HTTP status that the
    // exception's kind fixes: 400 for an InputException, 500 for a
    // PluginException. The answer of such an exception that leaves a handler
    // (launcher/EscapedException.cpp).
    Status exceptionRaised(const utils::StatusException& error);
    // 408 [{code, text}, {code, remedy}]: a creation of virtual drives or
    // drive groups refused, and what the client can do about it
    // (model::refuseCreation gives both).
    Status creationAborted(std::uint64_t code, const std::string& text, const std::string& remedy);
    // 400 {2, text}: a creation that gives a RAID level fewer drives than it
    // takes (model::refuseTooFewDrives gives the text).
    Status tooFewDrivesForLevel(const std::string& text);
    // 400 {2, text}: a creation whose request is the client's to mend (the
    // spans' shape, a virtual drive's name, size or stripe, no virtual drive,
    // more drives than the controller offers), refused before anything is
    // sent (model::refuseCreationRequest gives the text).
    Status creationRequestRefused(const std::string& text);
    // 408 {1, "failure"}: a creation request the handler could not read.
    Status creationRequestUnreadable();

    // --- Failures answered 200, the status object carrying them ---
    // 200 {12, "failure"}: a controller id that is no controller index (the
    // PZK controller resources).
    Status controllerNotFoundWithOk();
    // 200 {5057, "Repository Not Initialized"} (the PZK controller resources,
    // the cache initialisation, the spares, the controller's free spaces, the
    // older logical-drive resources).
    Status repositoryNotInitializedWithOk();
    // 200 {libraryStatus, text}: a failed command, its status and the command
    // table's text for it (the PZK controller resources).
    Status commandRefusedWithOk(int libraryStatus, const std::string& text);
    // 200 {0, text}, recorded as a failure: a controller property change that
    // takes effect after a reboot (the command table's text says so).
    Status changeAfterReboot(const std::string& text);

    // The answer `refusal` followed by a second status of its code whose
    // description is `reason`: what to mend (a body member at fault, what it
    // takes and what it was given). An answer without a status object stays
    // without one. After a recorded failure the failure stays.
    Status refusedBecause(Answer refusal, const std::string& reason);

    // The one exception to the rule that the first failure is the answer:
    // the next failure recorded replaces a recorded one (a success still
    // keeps it). For a document that goes on past the failures of its parts
    // and answers the last one it met:
    //     reply.replacingFailure().commandFailureWithOk(status, text, uri);
    Reply& replacingFailure();

    bool failed() const { return m_failed; }
    // 200 until a failure is recorded, then the failure's status.
    Status status() const { return m_status; }

    // The decimal text of a code constant as a number (0 for a text that is none).
    static std::uint64_t codeOf(const char* codeText);
    // The code a command failure carries for the command table's text: the
    // text read as a number ("0x" hexadecimal, leading "0" octal, else
    // decimal), or 1 when that gives no positive number.
    static std::uint64_t commandFailureCode(const std::string& errorText);

private:
    // {"code": code, "description": description}, the element of "status".
    static json::Object statusObject(std::uint64_t code, const std::string& description);
    void writeStatus(std::uint64_t code, const std::string& description);
    // Records a failure with its status object; after an earlier failure it
    // changes nothing and answers that failure's status.
    Status fail(Status httpStatus, std::uint64_t code, const std::string& description);
    // fail, with {code, reason} after the status when `reason` is not empty.
    Status failWithReason(Status httpStatus, std::uint64_t code, const std::string& description,
                          const std::string& reason);
    Status fail(Status httpStatus, const utils::StatusException& error);
    // The shared bodies of the answers that resources give with different statuses.
    Status failedCommand(Status httpStatus, int libraryStatus, const std::string& errorText,
                         const std::string& requestUri);
    Status elementNotFoundWith(Status httpStatus, const std::string& element);
    Status elementNotFoundAtWith(Status httpStatus, const std::string& requestUri);
    Status stateDoesNotSupportOperationWith(Status httpStatus, const std::string& element);
    Status operationNotAllowedWith(Status httpStatus);
    Status refusedForElement(Status httpStatus, const std::string& verb);
    Status refusedOperation(Status httpStatus, const std::string& operation);
    Status recordFailure(Status httpStatus);
    // True when a failure is recorded and no replacingFailure() step lets the
    // next one replace it.
    bool keepsEarlierFailure() const { return m_failed && !m_replacing; }

    json::Object& m_response;
    Status m_status;
    bool m_failed;
    bool m_replacing;
};

} // namespace support
} // namespace plugins
