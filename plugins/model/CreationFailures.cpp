/*
 * Holds the fixed refusal texts of creations and the helpers that log a refusal and answer it.
 * Each helper writes the log line first and returns the status that the Reply call gives, for the
 * creation step to return in turn. Mistakes in what a request asks for are logged as warnings,
 * controller failures and unreadable requests as errors.
 */
#include "plugins/model/CreationFailures.h"

#include "plugins/model/VirtualDriveLayout.h"

#include "utils/Logger.h"

namespace plugins {
namespace model {

// A refusal keeps only pointers to its two texts, so a new one needs literals or other text that
// lives as long as it does.
const CreationRefusal NO_TARGET_ID_LEFT = {
    NO_FREE_TARGET_ID,
    "the controller has no target id left for another virtual drive: delete a virtual drive, or ask for "
    "fewer"};
const CreationRefusal NO_ROOM_FOR_ARRAYS = {
    "Error. Maximum number array is already configured",
    "the controller has fewer free drive groups than the request has spans: delete a drive group, or ask for "
    "fewer spans"};
const CreationRefusal MEMBER_DRIVE_UNREADABLE = {
    "Error. Problem getting Pd Info",
    "the controller could not read a drive that \"physicalDevices\" names: name only drives the controller "
    "lists under physicalDevices"};
const CreationRefusal SPARE_DRIVE_UNREADABLE = {
    "Error fethcing Spare PD information ",
    "the controller could not read a spare drive that the request names: name only drives the controller "
    "lists under physicalDevices"};
const CreationRefusal DEFAULTS_UNREADABLE = {
    "getLDInfoFromJson call failed",
    "the controller's defaults for new virtual drives could not be read: try again; the log says more"};

support::Reply::Status refuseCreation(support::Reply& reply, unsigned int code,
                                      const CreationRefusal& refusal)
{
    utils::formatted_log_t(utils::ERROR, "Error:  %1% (%2%)") % refusal.message % refusal.remedy;
    return reply.creationAborted(code, refusal.message, refusal.remedy);
}

support::Reply::Status refuseTooFewDrives(support::Reply& reply, const std::string& message)
{
    utils::formatted_log_t(utils::WARNING, "creation refused: %1%") % message;
    return reply.tooFewDrivesForLevel(message);
}

// Writes the same log prefix and level as refuseTooFewDrives; only the Reply call differs, so the
// message must tell the two apart in the log.
support::Reply::Status refuseCreationRequest(support::Reply& reply, const std::string& message)
{
    utils::formatted_log_t(utils::WARNING, "creation refused: %1%") % message;
    return reply.creationRequestRefused(message);
}

// The reason is not passed to the Reply, so the log line is the only place where this function
// leaves it.
support::Reply::Status creationUnreadable(support::Reply& reply, const std::string& why)
{
    utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % why;
    return reply.refusedWithoutBodyTimeout();
}

} // namespace model
} // namespace plugins
