// The failure catalogue: codes, texts, HTTP statuses, and that a failure
// once written is never replaced by a success.
#include "plugins/support/Reply.h"

#include "utils/Exceptions.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using http::HTTPCommand;
using plugins::support::Reply;

// Reads the code of the first status entry only, so a reason added as a second entry is not seen
// here and has to be fetched by index 1. The value comes back unsigned, which is why the test of a
// negative logon code reads the member as a json::Number instead.
std::uint64_t codeOf(const json::Object& body)
{
    // The index is spelled std::size_t{0} because a bare literal 0 is also a null pointer constant
    // and could match a subscript that takes a name. The typed zero selects the array subscript
    // without ambiguity.
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

// The counterpart of codeOf() for the text, taken from the same first status entry. It returns a
// copy, so the result stays usable after the body changes.
std::string descriptionOf(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

// Works as a table: each row calls one answer method on a fresh document, and one shared loop
// makes the same checks for every row. Some rows pin a mapping rather than a constant.
// configurationReadFailed(4) keeps 4 as its code, but 1026 becomes 5057 "Repository Not
// Initialized". rawCommandFailure() keeps 12, turns 0 into 1 and treats 1026 like the
// configuration read. A new answer method is covered here by adding a row.
TEST(Reply, EachFailureKindSetsItsStatusCodeAndText)
{
    // The order of the fields matters, because the rows are filled in by position: label, call,
    // HTTP status, code, text. A field added in the middle would shift the values of every row.
    struct Case {
        // Used only in the failure messages. All rows run in one loop, so without the label a
        // failed check would not tell which row it came from.
        const char* name;
        // A plain function pointer is enough because the lambdas in the rows capture nothing. A
        // row that has to use a local variable would not convert to this type and would need
        // std::function, as in the later test that pairs failures.
        Reply::Status (*answer)(Reply&);
        // The expected HTTP status, independent of the code in the body. Code 69633, for example,
        // is expected with 400, 404, 200 and 500, depending on which method is called.
        Reply::Status http;
        // Unsigned, so a row cannot express a negative code. The logon refusal with -1 has its own
        // test for that reason.
        std::uint64_t code;
        // The whole description, compared character for character, so case, spacing and hyphens
        // count. "failure" and "Failure" belong to different rows, as do "plugin call" and
        // "plug-in call". operationRefusedForElement("MIGRATE") is expected with two spaces after
        // the colon, while operationRefused("configuration") has one. For creationAborted() the
        // description is "no room" alone; its third argument is not checked here.
        std::string text;
    } cases[] = {
        {"schema 400", [](Reply& r) { return r.schemaValidationError(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69633, "Schema validation error"},
        {"schema 404", [](Reply& r) { return r.schemaValidationErrorNotFound(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69633, "Schema validation error"},
        {"repository", [](Reply& r) { return r.repositoryNotInitialized(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 5057, "Repository Not Initialized"},
        {"access", [](Reply& r) { return r.insufficientPermission(); },
         HTTPCommand::HTTP_CLIENT_ERROR_FORBIDDEN, 5062,
         "User does not posses sufficient permission to perform this Operation."},
        {"controller not found", [](Reply& r) { return r.controllerNotFound(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 12, "failure"},
        {"controller not listed", [](Reply& r) { return r.invalidControllerId(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 2, "invalid controller id"},
        {"configuration read", [](Reply& r) { return r.configurationReadFailed(4); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 4, "Get Config data Failed"},
        {"configuration read without a library", [](Reply& r) { return r.configurationReadFailed(1026); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 5057, "Repository Not Initialized"},
        {"reservation", [](Reply& r) { return r.resourceReservationError(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 86017,
         "Operation failed because of a resource reservation error"},
        {"internal", [](Reply& r) { return r.internalFailure(); }, HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1,
         "failure"},
        {"invalid input", [](Reply& r) { return r.invalidInput(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 2, "Invalid Input"},
        {"name too long", [](Reply& r) { return r.nameTooLong(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 2, "Character length exceeds allowed limit of 15"},
        {"too large", [](Reply& r) { return r.bodyTooLarge(); },
         HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE, 2, "Request body too large"},
        {"batch answer too large", [](Reply& r) { return r.batchAnswerTooLarge(); },
         HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE, 2, "Batch answer too large"},
        {"media type", [](Reply& r) { return r.unsupportedMediaType(); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNSUPPORTED_MEDIA_TYPE, 2, "Unsupported media type"},
        {"another site", [](Reply& r) { return r.crossSiteRequest(); },
         HTTPCommand::HTTP_CLIENT_ERROR_FORBIDDEN, 2, "Request from another site"},
        {"busy", [](Reply& r) { return r.serverBusy(); }, HTTPCommand::HTTP_SERVER_ERROR_SERVICE_UNAVAILABLE,
         1, "Server busy, try again later"},
        {"no server", [](Reply& r) { return r.missingServerId(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637, "failure"},
        {"type missing", [](Reply& r) { return r.authenticationTypeNotSpecified(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 1, "Malformed json - authentication type not specified"},
        {"type unsupported", [](Reply& r) { return r.authenticationTypeUnsupported(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 1, "Malformed json - authentication type unsupported"},
        {"user limit", [](Reply& r) { return r.userLimitReached(); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 2, "max user count reached"},
        {"other user", [](Reply& r) { return r.userAlreadyLoggedIn(); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 1,
         "An user is already Logged in with Different Credentials"},
        {"session", [](Reply& r) { return r.invalidSession(); }, HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED,
         401, "InvalidSession"},
        // No kind of login offered: a failure status object on a 200 answer.
        {"no login", [](Reply& r) { return r.loginNotSupported(); }, HTTPCommand::HTTP_SUCCESS_OK, 1,
         "Login not supported"},
        {"logon",
         [](Reply& r) { return r.logonRefused(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 7, "bad"); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 7, "bad"},
        // A refusal without a code of its own answers the catalogue's answer for its status.
        {"logon without a code, bad input",
         [](Reply& r) { return r.logonRefused(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 0, ""); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 2, "Invalid Input"},
        {"logon without a code, refused",
         [](Reply& r) { return r.logonRefused(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 0, "Success"); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 65537,
         "Logon failure: unknown user name or bad password"},
        {"logon without a code, not offered",
         [](Reply& r) { return r.logonRefused(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 0, ""); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69637, "Operation is either not allowed or not supported"},
        {"element", [](Reply& r) { return r.elementNotFound("alarm"); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69634,
         "Requested element not found in the stack. Element Details : alarm"},
        {"state", [](Reply& r) { return r.stateDoesNotSupportOperation("alarm"); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69636,
         "Current state of the target element does not support the operation. Element Details : alarm"},
        {"not allowed", [](Reply& r) { return r.operationNotAllowedNotFound(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69637, "Operation is either not allowed or not supported"},
        {"uri parameter", [](Reply& r) { return r.invalidUriParameter(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 5002, "Invalid URI Parameter"},
        {"no energy pack", [](Reply& r) { return r.energyPackNotPresent(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 4, "Energy Pack Not Present"},
        // One named answer per status a resource gives the same failure.
        {"schema 200", [](Reply& r) { return r.schemaValidationErrorWithOk(); }, HTTPCommand::HTTP_SUCCESS_OK,
         69633, "Schema validation error"},
        {"schema 500", [](Reply& r) { return r.schemaValidationErrorServerError(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 69633, "Schema validation error"},
        {"child request", [](Reply& r) { return r.childRequestFailed(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "failure"},
        {"drive groups read", [](Reply& r) { return r.readFailed(Reply::FailedRead::DriveGroups); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "get driveGroup plugin call failed"},
        {"group's virtual drives read",
         [](Reply& r) { return r.readFailed(Reply::FailedRead::DriveGroupVirtualDrives); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "get DriveGroupLDInfo plugin call failed"},
        {"virtual drive read", [](Reply& r) { return r.readFailed(Reply::FailedRead::VirtualDrive); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "get LogicalDriveInfo plugin call failed"},
        {"flash group drives read",
         [](Reply& r) { return r.readFailed(Reply::FailedRead::FlashGroupDrives); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "get DriveGroupPDInfo plug-in call failed"},
        {"flash group virtual drives read",
         [](Reply& r) { return r.readFailed(Reply::FailedRead::FlashGroupVirtualDrives); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "get DriveGroupLDInfo plug-in call failed"},
        {"flash virtual drive read",
         [](Reply& r) { return r.readFailed(Reply::FailedRead::FlashVirtualDrive); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "get LogicalDriveInfo plug-in call failed"},
        {"possible sizes", [](Reply& r) { return r.possibleSizesUnbuildable(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1,
         "Failed: either totalPd count or minimum required drive is equal to 0"},
        {"listed virtual drive", [](Reply& r) { return r.listedVirtualDriveUnreadable(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "Failure"},
        {"nested request",
         [](Reply& r) { return r.nestedRequestFailed(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 1, "failure"},
        {"unusable value", [](Reply& r) { return r.unusableRequestValue(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 1, "failure"},
        {"path id", [](Reply& r) { return r.pathIdNotANumber(); }, HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
         1, "failure"},
        {"no session", [](Reply& r) { return r.sessionNotFound(); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, 1, "failure"},
        {"poll given up", [](Reply& r) { return r.eventPollAbandoned(); },
         HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE, 1, "failure"},
        {"creation unreadable", [](Reply& r) { return r.creationRequestUnreadable(); },
         HTTPCommand::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT, 1, "failure"},
        {"creation aborted", [](Reply& r) { return r.creationAborted(4098, "no room", "delete one"); },
         HTTPCommand::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT, 4098, "no room"},
        {"exception by kind",
         [](Reply& r) { return r.exceptionRaised(utils::PluginException("x.cpp", 1, "plugin", 4097)); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 4097, "plugin"},
        {"controller 200", [](Reply& r) { return r.controllerNotFoundWithOk(); },
         HTTPCommand::HTTP_SUCCESS_OK, 12, "failure"},
        {"repository 200", [](Reply& r) { return r.repositoryNotInitializedWithOk(); },
         HTTPCommand::HTTP_SUCCESS_OK, 5057, "Repository Not Initialized"},
        {"command refused 200", [](Reply& r) { return r.commandRefusedWithOk(3, "busy"); },
         HTTPCommand::HTTP_SUCCESS_OK, 3, "busy"},
        {"after reboot", [](Reply& r) { return r.changeAfterReboot("reboot"); }, HTTPCommand::HTTP_SUCCESS_OK,
         0, "reboot"},
        {"command status", [](Reply& r) { return r.commandStatusFailure(9); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 9, "failure"},
        {"command status 200", [](Reply& r) { return r.commandStatusFailureWithOk(9); },
         HTTPCommand::HTTP_SUCCESS_OK, 9, "failure"},
        {"reservation 500", [](Reply& r) { return r.resourceReservationErrorServerError(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 86017,
         "Operation failed because of a resource reservation error"},
        {"reservation 200", [](Reply& r) { return r.resourceReservationErrorWithOk(); },
         HTTPCommand::HTTP_SUCCESS_OK, 86017, "Operation failed because of a resource reservation error"},
        {"element id", [](Reply& r) { return r.invalidElementId(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69637, "failure"},
        {"element id 400", [](Reply& r) { return r.invalidElementIdBadRequest(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637, "failure"},
        {"element 400", [](Reply& r) { return r.elementNotFoundBadRequest("Logical Drive"); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69634,
         "Requested element not found in the stack. Element Details : Logical Drive"},
        {"element 200", [](Reply& r) { return r.elementNotFoundWithOk("Foreign"); },
         HTTPCommand::HTTP_SUCCESS_OK, 69634,
         "Requested element not found in the stack. Element Details : Foreign"},
        {"element missing", [](Reply& r) { return r.elementMissing("foreign"); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 69635,
         "Requested element is missing from the stack. Element Details : foreign"},
        {"not in stack", [](Reply& r) { return r.elementNotInStack(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69634, "Requested element not found in the stack."},
        {"state 500", [](Reply& r) { return r.stateDoesNotSupportOperationServerError("vd"); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 69636,
         "Current state of the target element does not support the operation. Element Details : vd"},
        {"not allowed 400", [](Reply& r) { return r.operationNotAllowed(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637,
         "Operation is either not allowed or not supported"},
        {"not allowed 500", [](Reply& r) { return r.operationNotAllowedServerError(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 69637, "Operation is either not allowed or not supported"},
        {"not allowed 200", [](Reply& r) { return r.operationNotAllowedWithOk(); },
         HTTPCommand::HTTP_SUCCESS_OK, 69637, "Operation is either not allowed or not supported"},
        {"refused for element", [](Reply& r) { return r.operationRefusedForElement("MIGRATE"); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637,
         "Operation is either not allowed or not supported. Operation Details :  MIGRATE"},
        {"refused for element 200", [](Reply& r) { return r.operationRefusedForElementWithOk("DELETE"); },
         HTTPCommand::HTTP_SUCCESS_OK, 69637,
         "Operation is either not allowed or not supported. Operation Details :  DELETE"},
        {"refused", [](Reply& r) { return r.operationRefused("configuration"); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637,
         "Operation is either not allowed or not supported. Operation Details : configuration"},
        {"refused 500", [](Reply& r) { return r.operationRefusedServerError(" EXPANSION"); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 69637,
         "Operation is either not allowed or not supported. Operation Details :  EXPANSION"},
        {"uri parameter 422", [](Reply& r) { return r.invalidUriParameterUnprocessable(); },
         HTTPCommand::HTTP_CLIENT_ERROR_UNPROCESSABLE_ENTITY, 5002, "Invalid URI Parameter"},
        {"uri parameter 404", [](Reply& r) { return r.invalidUriParameterNotFound(); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 5002, "Invalid URI Parameter"},
        {"body parameter", [](Reply& r) { return r.invalidRequestBodyParameter(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 5065, "Invalid Request Body Parameter"},
        {"alert configuration", [](Reply& r) { return r.invalidAlertConfiguration(); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 9099,
         "Invalid Alert Configuration received from Client"},
        {"alert configuration 500", [](Reply& r) { return r.invalidAlertConfigurationServerError(); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 9099, "Invalid Alert Configuration received from Client"},
        // The command's own status and text; no status code: a failure, never 0.
        {"raw command", [](Reply& r) { return r.rawCommandFailure(12, "0x11002"); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 12, "0x11002"},
        {"raw command 0", [](Reply& r) { return r.rawCommandFailure(0, "Error"); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "failure"},
        {"raw command without a library", [](Reply& r) { return r.rawCommandFailure(1026, "0x1"); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 5057, "Repository Not Initialized"},
    };
    // Body and Reply are built anew for every row. A recorded failure stays the answer, so a Reply
    // shared between rows would go on giving the first row's status, code and text.
    for (const Case& c : cases) {
        json::Object body;
        Reply reply(body);
        // This line makes the call that fills the body. The checks below read what it left behind,
        // so it has to come first.
        EXPECT_EQ(c.http, c.answer(reply)) << c.name;
        // The status is checked twice on purpose: once as the return value that a caller passes
        // on, and once as the state kept in the Reply. The two must agree.
        EXPECT_EQ(c.http, reply.status()) << c.name;
        // Holds for every row, including those that answer 200 and the "after reboot" row, whose
        // code is 0. Whether a Reply has failed therefore cannot be worked out from the HTTP
        // status or from the code.
        EXPECT_TRUE(reply.failed()) << c.name;
        EXPECT_EQ(c.code, codeOf(body)) << c.name;
        EXPECT_EQ(c.text, descriptionOf(body)) << c.name;
    }
}

// The refusals that say what to mend: the fixed status first, then the
// reason under the same code.
TEST(Reply, ARefusalWithAReasonAddsItAsASecondStatus)
{
    // The expected code and text describe the first status entry, the fixed one. The second entry
    // is checked in the loop against the same code and the reason that was passed in.
    const struct {
        const char* name;
        // Unlike the table of the plain failures, the call takes the reason as an argument. That
        // lets the loop run each method three times: with a reason, with an empty one, and after
        // an earlier failure.
        Reply::Status (*answer)(Reply&, const std::string&);
        Reply::Status http;
        std::uint64_t code;
        std::string text;
    } cases[] = {
        {"invalid input", [](Reply& r, const std::string& why) { return r.invalidInputBecause(why); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 2, "Invalid Input"},
        {"not allowed", [](Reply& r, const std::string& why) { return r.operationNotAllowedBecause(why); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 69637,
         "Operation is either not allowed or not supported"},
        {"uri parameter", [](Reply& r, const std::string& why) { return r.invalidUriParameterBecause(why); },
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, 5002, "Invalid URI Parameter"},
        {"no upload", [](Reply& r, const std::string& why) { return r.uploadNotFound(why); },
         HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69634, "Requested element not found in the stack."},
        {"flash file", [](Reply& r, const std::string& why) { return r.flashFileReadFailedBecause(why); },
         HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1, "Reading flash file failed"},
    };
    for (const auto& c : cases) {
        // Attaches the case name to every failed check in this iteration, including those on the
        // two extra documents further down, so the single checks need no message of their own.
        SCOPED_TRACE(c.name);
        json::Object body;
        Reply reply(body);
        // The reason contains quotes, a dot and a colon, so the comparison further down also shows
        // that it arrives unchanged as the second description.
        EXPECT_EQ(c.http, c.answer(reply, "\"a.b\" 7: takes a text"));
        EXPECT_TRUE(reply.failed());
        const json::Array& status = body["status"];
        // ASSERT rather than EXPECT, because status[1] is read below and must exist. When it fails
        // it leaves the whole test function, so the remaining cases are not run either.
        ASSERT_EQ(2u, status.Size());
        EXPECT_EQ(c.code, codeOf(body));
        EXPECT_EQ(c.text, descriptionOf(body));
        const json::Object& reason = status[1];
        // The second entry repeats the code of the first one. A client that reads either entry
        // gets the same number, and only the description differs.
        EXPECT_EQ(c.code, static_cast<std::uint64_t>(reason["code"].CastTo<json::UInt64>().Value()));
        EXPECT_EQ("\"a.b\" 7: takes a text", reason["description"].CastTo<json::String>().Value());

        // Without a reason the fixed status stands alone; an earlier failure stays the answer.
        json::Object alone;
        Reply plain(alone);
        // The return value is ignored here, since only the number of status entries matters: an
        // empty reason must not add an entry with an empty description.
        c.answer(plain, "");
        EXPECT_EQ(1u, static_cast<const json::Array&>(alone["status"]).Size());
        json::Object earlier;
        Reply first(earlier);
        first.internalFailure();
        // The earlier failure's 500 must come back instead of the case's own status. In the "flash
        // file" case both are 500, so there it is the size check on the next line that shows the
        // reason "later" was not added.
        EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, c.answer(first, "later"));
        EXPECT_EQ(1u, static_cast<const json::Array&>(earlier["status"]).Size());
    }
}

// The number in the error text decides the code, not the first argument. With 12 and "0x11002" the
// body carries 69634, which is 0x11002 in decimal, and the 12 does not appear in the answer.
TEST(Reply, CommandFailureReadsTheCodeFromTheErrorText)
{
    json::Object body;
    Reply reply(body);
    // The method name fixes the HTTP status at 400. The same error text answers 200 through
    // commandFailureWithOk(), which a later test uses, and 404 through pathElementReadFailure().
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
              reply.commandFailureBadRequest(12, "0x11002", "/api/servers/0/controllers/4/operations/x"));
    EXPECT_EQ(69634u, codeOf(body));
    // The description has three parts separated by a newline and a space: the text for the code,
    // the full path as the operation, and the path up to "/operations" as the element. Here
    // "/api/servers/0/controllers/4/operations/x" gives the element
    // "/api/servers/0/controllers/4".
    EXPECT_EQ("Requested element not found in the stack.\n Operation Details : "
              "/api/servers/0/controllers/4/operations/x\n Element Details : /api/servers/0/controllers/4",
              descriptionOf(body));
}

// The read of the element a path names: the controller's "not found" is
// the client's 404, every other failure stays the server's 500.
TEST(Reply, APathElementTheControllerDoesNotHaveIsNotFound)
{
    // Only "0x11002" (69634) becomes a 404. "0x11004" gives 69636 and "0x15001" gives 86017, both
    // with 500. "Error" holds no number, so it falls back to code 1, also with 500.
    const struct {
        const char* text;
        HTTPCommand::HTTPStatus_ status;
        std::uint64_t code;
    } cases[] = {{"0x11002", HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, 69634},
                 {"0x11004", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 69636},
                 {"0x15001", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 86017},
                 {"Error", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, 1}};
    for (const auto& c : cases) {
        json::Object body;
        Reply reply(body);
        // The first argument is 12 in every case, so the differences in status and code can only
        // come from the error text.
        EXPECT_EQ(c.status,
                  reply.pathElementReadFailure(12, c.text, "/api/servers/0/controllers/4/virtualdrives2"))
            << c.text;
        EXPECT_EQ(c.code, codeOf(body)) << c.text;
    }
    json::Object state;
    Reply refused(state);
    // This method takes nothing but the path, so the code 69636 is fixed and not read from an
    // error text. It answers 400, while the same code reached through "0x11004" in the loop above
    // answers 500.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
              refused.stateDoesNotSupportOperationAt(
                  "/api/servers/0/controllers/0/physicalDevices/21/operations/x"));
    EXPECT_EQ(69636u, codeOf(state));
    // The same three-part layout as for a failed command: the text, the full path as the
    // operation, and the path cut before "/operations" as the element. Here the element ends at
    // "physicalDevices/21".
    EXPECT_EQ("Current state of the target element does not support the operation.\n Operation Details : "
              "/api/servers/0/controllers/0/physicalDevices/21/operations/x\n Element Details : "
              "/api/servers/0/controllers/0/physicalDevices/21",
              descriptionOf(state));
}

// Code 0 is what success() writes, so a failed command must not end up with it. Whenever the error
// text yields no usable code, the answer falls back to code 1 and the text "failure".
TEST(Reply, CommandFailureWithoutACodeIsNeverReportedAsSuccess)
{
    // Covers the ways a text can fail to give a code: words only, an empty text, zero in decimal
    // and in hexadecimal, and a negative number. "-5" must not come out as a large unsigned value.
    for (const char* text : {"Error", "Failed to acquire Mutex", "", "0", "0x0", "-5"}) {
        json::Object body;
        Reply reply(body);
        // The first argument, 1046, is not used as a substitute code; the check below expects 1.
        // rawCommandFailure() differs here, since it reports the command's own status unless that
        // is 0 or one with a special meaning.
        EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, reply.commandFailure(1046, text, "/x"));
        EXPECT_EQ(1u, codeOf(body)) << text;
        EXPECT_EQ("failure", descriptionOf(body)) << text;
    }
    EXPECT_EQ(69633u, Reply::commandFailureCode("0x11001"));
    // The prefix selects the base, as in C: "0x11001" is read as hexadecimal and gives 69633,
    // while "012" is read as octal and gives 1 * 8 + 2 = 10.
    EXPECT_EQ(10u, Reply::commandFailureCode("012"));
}

TEST(Reply, SuccessKeepsAnEarlierFailureAndOtherMembers)
{
    json::Object body;
    // Added before any status is written, so that the check on the first member below can tell
    // whether rewriting the status changes the order of the members.
    body["values"] = json::Array();
    Reply reply(body);
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, reply.success());
    EXPECT_EQ(0u, codeOf(body));
    EXPECT_EQ("success", descriptionOf(body));

    // A success is not final. A failure that comes after it takes over the status entry, so code 0
    // becomes 5057, and from then on success() returns the failure's 500.
    reply.repositoryNotInitialized();
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, reply.success());
    EXPECT_EQ(5057u, codeOf(body));
    // The status object is rewritten in place: "values" stays first, one status object.
    EXPECT_EQ("values", body.begin()->name);
    // Counts the entries because three calls have written or tried to write a status by now. One
    // that appended instead of replacing would show up as a size of 2 or 3.
    EXPECT_EQ(1u, static_cast<const json::Array&>(body["status"]).Size());
}

// The table of failures cannot hold this case, because its codes are unsigned. A nonzero code,
// even a negative one, is kept as it is; only 0 makes logonRefused() choose the answer that
// belongs to the HTTP status.
TEST(Reply, LogonRefusalKeepsANegativeClientCode)
{
    json::Object body;
    Reply reply(body);
    EXPECT_EQ(
        HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED,
        reply.logonRefused(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, -1, "Can't contact LDAP server"));
    // Read as a json::Number and compared as a floating point value, since codeOf() goes through
    // UInt64, which has no room for -1.
    EXPECT_EQ(-1.0, static_cast<const json::Number&>(body["status"][std::size_t{0}]["code"]).Value());
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, reply.success());
}

// A failed child request empties the document built so far and keeps the
// child's status, whatever success is written after it.
TEST(Reply, ChildFailureAnswersAnEmptyDocumentWithTheChildStatus)
{
    json::Object body;
    Reply reply(body);
    // The success status and the partial member are there to be removed. Without them an empty
    // document at the end would prove nothing about childFailure().
    reply.success();
    body["partial"] = json::String("x");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
              reply.childFailure(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND));
    EXPECT_TRUE(body.Empty());
    // success() must return the child's 404 and also write no status object. The check that
    // follows would fail if it put even a code 0 entry into the emptied document.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.success());
    EXPECT_TRUE(body.Empty());
}

// Turns the whole document into text, so that one comparison covers all members, their order and
// their values. The tests take such a text as a snapshot and compare it again after the next call.
std::string textOf(const json::Object& body)
{
    std::string text;
    json::Writer::Write(body, text);
    return text;
}

// Once a failure is recorded it is the answer: no later failure, success or
// note changes the status or a byte of the document, whatever kinds meet.
TEST(Reply, TheFirstFailureIsTheAnswer)
{
    using Answer = std::function<Reply::Status(Reply&)>;
    // Both exceptions are declared before the lists because two of the lambdas hold them by
    // reference. They have to live as long as the lists are used. These captures are also why the
    // entries are std::function and not plain function pointers.
    const utils::PluginException pluginError("Reply.cpp", 1, "plugin", 4097);
    const utils::InputException inputError("Reply.cpp", 2, "input");
    // The list mixes failures that write a status object with ones that write none or empty the
    // document, and statuses from 200 to 500. The rule must not depend on how a failure is
    // represented.
    const std::vector<std::pair<const char*, Answer>> failures = {
        {"internal", [](Reply& r) { return r.internalFailure(); }},
        {"schema 404", [](Reply& r) { return r.schemaValidationErrorNotFound(); }},
        {"command 400",
         [](Reply& r) { return r.commandFailureBadRequest(12, "0x11002", "/api/servers/0/controllers/4"); }},
        {"element 200", [](Reply& r) { return r.elementNotFoundWithOk("alarm"); }},
        {"plugin exception", [&](Reply& r) { return r.exceptionRaised(pluginError); }},
        {"input exception", [&](Reply& r) { return r.exceptionRaised(inputError); }},
        {"creation aborted", [&](Reply& r) { return r.creationAborted(4097, "plugin", "mend it"); }},
        {"without body", [](Reply& r) { return r.refusedWithoutBodyGone(); }},
        {"passed on",
         [](Reply& r) { return r.passedOnWithoutBody(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED); }},
        {"child", [](Reply& r) { return r.childFailure(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND); }},
        {"nested",
         [](Reply& r) { return r.nestedRequestFailed(HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED); }},
        {"logon",
         [](Reply& r) { return r.logonRefused(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, -1, "x"); }},
        {"not supported", [](Reply& r) { return r.operationNotSupported(); }},
        {"flash interrupted", [](Reply& r) { return r.flashRefused(105, "interrupted"); }},
        {"lost event", [](Reply& r) { return r.lostEvent(); }},
        {"after reboot", [](Reply& r) { return r.changeAfterReboot("reboot"); }},
    };
    // Starts as a copy of the failures, so each failure is also followed by itself and by every
    // other one. The success and note answers are added on top, which makes 16 first answers times
    // 22 later ones, 352 pairs in all.
    std::vector<std::pair<const char*, Answer>> later = failures;
    later.insert(later.end(), {
                                  {"success", [](Reply& r) { return r.success(); }},
                                  {"created", [](Reply& r) { return r.created(); }},
                                  {"logout hint", [](Reply& r) { return r.successWithLogoutHint(5); }},
                                  {"follow-up", [](Reply& r) { return r.successWithFollowUp(6, "next"); }},
                                  {"relogin", [](Reply& r) { return r.successAskingRelogin(); }},
                                  {"same firmware", [](Reply& r) { return r.sameFirmwareVersion(); }},
                              });
    for (const auto& first : failures) {
        for (const auto& then : later) {
            // Each pair needs its own document and Reply, since the failure recorded by one pair
            // would otherwise decide the outcome of the next.
            json::Object body;
            body["value"] = json::String("kept");
            Reply reply(body);
            const Reply::Status status = first.second(reply);
            // The snapshot is taken after the first failure, not before it. That failure may
            // change the document, and childFailure() even removes "value". Only what the second
            // call does is under test.
            const std::string answered = textOf(body);
            const std::string name = std::string(first.first) + " then " + then.first;
            // The second call must return the first one's status, not its own. A caller that
            // simply returns the result of its last call therefore still sends the recorded
            // failure.
            EXPECT_EQ(status, then.second(reply)) << name;
            EXPECT_EQ(status, reply.status()) << name;
            EXPECT_TRUE(reply.failed()) << name;
            // The status alone would not be enough. For "element 200 then success" both answers
            // are 200, and only the text shows whether the failure's code and description were
            // overwritten.
            EXPECT_EQ(answered, textOf(body)) << name;
        }
    }
}

// The one exception: after replacingFailure() the next failure replaces the
// recorded one, and only the next; a success still keeps the failure.
TEST(Reply, ReplacingFailureLetsTheNextFailureReplaceTheRecordedOne)
{
    json::Object body;
    Reply reply(body);
    reply.commandFailureWithOk(12, "0x11002", "/api/servers/0/controllers/4");
    // The recorded failure itself answers 200, so this return value would be the same if the
    // success had won. The code check on the next line settles it: 69634 has to stay, where a
    // success would have left 0.
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, reply.replacingFailure().success());
    EXPECT_EQ(69634u, codeOf(body));

    // replacingFailure() is called again directly before the failure that is meant to replace. Now
    // the status changes from 200 to 500 and the code from 69634 to 1.
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, reply.replacingFailure().internalFailure());
    EXPECT_EQ(1u, codeOf(body));
    EXPECT_EQ("failure", descriptionOf(body));

    // No replacingFailure() this time, so the permission must have been used up by the call
    // before. Both failures answer 500; the code tells them apart, 1 if the recorded one stayed
    // and 5057 if it was replaced.
    EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, reply.repositoryNotInitialized());
    EXPECT_EQ(1u, codeOf(body));

    // Replacing also works with a failure that has no status object: the entry written earlier
    // disappears together with the rest of the document.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND,
              reply.replacingFailure().childFailure(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND));
    EXPECT_TRUE(body.Empty());
    // The emptied document still counts as a recorded failure. invalidInput() would otherwise
    // answer 400 and write a status entry, but the 404 and the empty body have to remain.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, reply.invalidInput());
    EXPECT_TRUE(body.Empty());
}

} // namespace

// The refusals without a status object answer their own status and leave
// every byte of the document as it was.
TEST(Reply, RefusalsWithoutBodyTouchNoByte)
{
    using Answer = std::function<Reply::Status(Reply&)>;
    // Each pair holds the expected status and the call that should give it. The test stands
    // outside the unnamed namespace, yet can use textOf() and the using declarations above,
    // because those names stay visible in the rest of the same translation unit.
    const std::vector<std::pair<Reply::Status, Answer>> refusals = {
        {HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, [](Reply& r) { return r.refusedWithoutBody(); }},
        {HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED,
         [](Reply& r) { return r.refusedWithoutBodyUnauthorized(); }},
        {HTTPCommand::HTTP_CLIENT_ERROR_FORBIDDEN, [](Reply& r) { return r.refusedWithoutBodyForbidden(); }},
        {HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, [](Reply& r) { return r.refusedWithoutBodyNotFound(); }},
        {HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED,
         [](Reply& r) { return r.refusedWithoutBodyMethodNotAllowed(); }},
        {HTTPCommand::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT,
         [](Reply& r) { return r.refusedWithoutBodyTimeout(); }},
        {HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE, [](Reply& r) { return r.refusedWithoutBodyGone(); }},
    };
    for (const auto& refusal : refusals) {
        json::Object body;
        body["value"] = json::String("kept");
        // Taken before the Reply is created, so the comparison at the end covers its constructor
        // as well as the refusal. In the test of paired failures the snapshot comes after the
        // first answer instead.
        const std::string before = textOf(body);
        Reply reply(body);
        // The pairs have no label, so the expected status is what identifies the case in a failure
        // message. This works because each status occurs only once in the list.
        EXPECT_EQ(refusal.first, refusal.second(reply)) << refusal.first;
        // With nothing written to the body, the returned value and the state in the Reply are the
        // only places where the refusal shows, so both are checked.
        EXPECT_EQ(refusal.first, reply.status()) << refusal.first;
        EXPECT_EQ(before, textOf(body)) << refusal.first;
    }
}
