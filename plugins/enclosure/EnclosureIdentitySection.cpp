/*
 * Fills in the vendor, product, revision and serial number of an enclosure. The inquiry strings
 * come from the drive record and type already held in the context, so these must be loaded first.
 * Only a standard-form enclosure with an empty serial costs a further device call, made through
 * pageSerialNumber.
 */
#include "plugins/enclosure/EnclosureIdentitySection.h"

#include "plugins/model/EnclosureInventory.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>
#include <cctype>

namespace plugins {
namespace enclosure {

namespace {

// The unit serial number page holds at most this many serial bytes.
constexpr std::size_t kMaxPageSerial = 28;

// The serial number of the unit serial number page, "N/A" when unreadable.
std::string pageSerialNumber(const _COMMAND_HELPER_INFO& table, std::uint32_t controller,
                             std::uint16_t device, const std::string& server, const std::string& session)
{
    Bytes reply(drovex::scsipage::kSize, 0);
    const int status = table.getPhysicalDeviceSerialNumber(controller, device, reply.data(), server.c_str(),
                                                           session.c_str());
    utils::formatted_log_t(utils::DEBUG, "nRetVal for VPDPage83:%1%") % status;
    // The buffer starts zeroed, so a first byte of 0 also catches a call that reported success but
    // left that byte unwritten.
    if (status != 0 || reply[0] == 0) {
        return "N/A";
    }
    // The length byte comes from the device and is capped: a reported 40 reads 28 characters, a
    // reported 12 reads 12.
    const std::size_t n =
        std::min<std::size_t>(reply[drovex::scsipage::kSerialLength.offset], kMaxPageSerial);
    std::string serial =
        drovex::ConstRecord(reply.data(), reply.size()).text(drovex::scsipage::kSerialText, n);
    // Drops white space anywhere, not just at the ends, so " AB 12 " becomes "AB12". The cast is
    // needed because isspace is undefined for negative char values.
    serial.erase(std::remove_if(serial.begin(), serial.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
                 serial.end());
    return serial;
}

} // namespace

void writeIdentity(const EnclosureDocumentContext& context, json::Object& properties)
{
    // inquiry strings and serial number
    json::Object inquiry;
    model::inquiryStrings(context.pdInfo, context.type, inquiry);
    properties["vendor"] = inquiry["vendorId"];
    properties["product"] = inquiry["enclosureModel"];
    properties["revision"] = inquiry["productRevLevel"];
    const std::string serial = static_cast<const json::String&>(inquiry["serialNumber"]).Value();
    utils::formatted_log_t(utils::DEBUG, "strSerialNumber:%1%") % serial;
    // An extended-form enclosure keeps an empty serial as it is, without the fallback to the page.
    if (!serial.empty() || context.extended) {
        properties["serialNumber"] = json::String(serial);
    } else {
        properties["serialNumber"] = json::String(pageSerialNumber(
            *context.table, context.controller.value(), context.device, context.server, context.session));
    }
}

} // namespace enclosure
} // namespace plugins
