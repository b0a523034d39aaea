#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "common/OrvikStatusCode.h"
#include "utils/Conversion.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace support {

using constants::JsonConstants;

const std::uint64_t Reply::SCHEMA_VALIDATION_CODE = 69633;
const std::uint64_t Reply::REPOSITORY_MISSING_CODE = 5057;
const std::uint64_t Reply::ACCESS_DENIED_CODE = 5062;
const std::uint64_t Reply::RESOURCE_RESERVATION_CODE = 86017;
const char* const Reply::SCHEMA_VALIDATION_TEXT = "Schema validation error";
const char* const Reply::REPOSITORY_MISSING_TEXT = "Repository Not Initialized";
const char* const Reply::ACCESS_DENIED_TEXT =
    "User does not posses sufficient permission to perform this Operation.";
const char* const Reply::RESOURCE_RESERVATION_TEXT =
    "Operation failed because of a resource reservation error";

Reply::Reply(json::Object& response)
    : m_response(response), m_status(http::HTTPCommand::HTTP_SUCCESS_OK), m_failed(false)
{
}

void Reply::writeStatus(std::uint64_t code, const std::string& description)
{
    json::UnknownElement& status = m_response[JsonConstants::STATUS][std::size_t{0}];
    status[JsonConstants::CODE] = json::UInt64(code);
    status[JsonConstants::DESC] = json::String(description);
}

Reply::Status Reply::failure(Status httpStatus, std::uint64_t code, const std::string& description)
{
    writeStatus(code, description);
    m_status = httpStatus;
    m_failed = true;
    return m_status;
}

Reply::Status Reply::failure(Status httpStatus, const utils::StatusException& error)
{
    utils::formatted_log_t(ERROR, "%1%") % error.what();
    return failure(httpStatus, static_cast<std::uint64_t>(error.getErrorStatusCode()),
                   error.getErrorStatusMessage());
}

Reply::Status Reply::schemaValidationError(Status httpStatus)
{
    return failure(httpStatus, SCHEMA_VALIDATION_CODE, SCHEMA_VALIDATION_TEXT);
}

Reply::Status Reply::repositoryNotInitialized()
{
    return failure(http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, REPOSITORY_MISSING_CODE,
                   REPOSITORY_MISSING_TEXT);
}

Reply::Status Reply::insufficientPermission()
{
    return failure(http::HTTPCommand::HTTP_CLIENT_ERROR_FORBIDDEN, ACCESS_DENIED_CODE, ACCESS_DENIED_TEXT);
}

Reply::Status Reply::resourceReservationError()
{
    return failure(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, RESOURCE_RESERVATION_CODE,
                   RESOURCE_RESERVATION_TEXT);
}

std::uint64_t Reply::commandFailureCode(const std::string& errorText)
{
    const std::int32_t code = utils::Conversion::hexStringto_int(errorText.c_str());
    if (code <= 0) {
        return std::stoull(JsonConstants::FAILURE_CODE);
    }
    return static_cast<std::uint64_t>(code);
}

Reply::Status Reply::commandFailure(int libraryStatus, const std::string& errorText,
                                    const std::string& requestUri, Status httpStatus)
{
    utils::formatted_log_t(ERROR, "nRetValue:  %1% ") % libraryStatus;
    if (libraryStatus == kCommandStatusNoControllerLibrary) {
        // No controller library serves the server: answered as a missing repository.
        return repositoryNotInitialized();
    }
    const std::int32_t code = utils::Conversion::hexStringto_int(errorText.c_str());
    if (code <= 0) {
        utils::formatted_log_t(ERROR, "status %1% has no status code ('%2%'); answering a failure") %
            libraryStatus % errorText;
        return failure(httpStatus, commandFailureCode(errorText), JsonConstants::FAILURE);
    }
    return failure(httpStatus, static_cast<std::uint64_t>(code),
                   plugins::OrvikStatusCode::getOrvikStatusDesc(static_cast<unsigned int>(code), requestUri));
}

Reply::Status Reply::success()
{
    if (m_failed) {
        return m_status;
    }
    writeStatus(0, JsonConstants::SUCCESS);
    return m_status;
}

} // namespace support
} // namespace plugins
