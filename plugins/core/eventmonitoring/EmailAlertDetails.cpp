/*
 * Builds the text with the details of one event for an e-mail. composeEmailDetails takes the ids
 * from the event's properties and fills a DetailsText section by section: event, local system,
 * driver and controller images. driverLines and imageLines query the controller through the
 * command table and append to the same text. The caller's string is assigned only once the whole
 * text is complete.
 */
#include "plugins/core/eventmonitoring/EmailAlertDetails.h"

#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/LocalServer.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <exception>
#include <vector>

namespace plugins {

using constants::JsonConstants;

namespace {

// Takes its argument by value because the trim works in place; the caller's string is unchanged.
std::string trimmed(std::string text)
{
    utils::StringHelper::trim(text);
    return text;
}

// Collects the lines in call order and looks up each label by its key. It holds only a reference
// to the labels, so the parser must outlive it; in composeEmailDetails the local `labels` is
// declared first and lasts longer.
class DetailsText {
public:
    explicit DetailsText(const utils::KeyValueParser& labels) : m_labels(labels) {}

    void value(const char* key, const std::string& value) { m_text += label(key) + ": " + value + "\n"; }
    void heading(const char* key) { m_text += label(key) + "---\n"; }
    void empty() { m_text += "\n"; }
    const std::string& text() const { return m_text; }

private:
    std::string label(const char* key) const { return m_labels.get_resource_key_value(key); }

    const utils::KeyValueParser& m_labels;
    std::string m_text;
};

// Writes both lines in every case. If the function is absent from the table or returns non-zero,
// name and version stay empty and only the labels with empty values appear.
void driverLines(DetailsText& text, const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                 const std::string& systemId, const std::string& sessionId)
{
    namespace dv = drovex::driverversion;
    std::vector<std::uint8_t> record(dv::kSize, 0);
    std::string name;
    std::string version;
    // The pointer is tested first because a command table may lack this function. The zero-filled
    // buffer of kSize bytes receives the record.
    if (table.getDriverVersion != nullptr &&
        table.getDriverVersion(controllerId, record.data(), systemId.c_str(), sessionId.c_str()) == 0) {
        const drovex::ConstRecord view(record.data(), record.size());
        name = trimmed(view.text(dv::kName));
        version = trimmed(view.text(dv::kVersion));
    }
    text.value("DRIVER_NAME", name);
    text.value("DRIVER_VERSION", version);
}

void imageLines(DetailsText& text, const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                const std::string& systemId, const std::string& sessionId)
{
    namespace ci = drovex::ctrlinfo;
    std::vector<std::uint8_t> record(ci::kSize, 0);
    // On failure nothing is added, in contrast to driverLines, so the image heading written by the
    // caller then has no lines under it.
    if (table.getControllerInfo == nullptr ||
        table.getControllerInfo(controllerId, record.data(), systemId.c_str(), sessionId.c_str()) != 0) {
        return;
    }
    const drovex::ConstRecord view(record.data(), record.size());
    std::string firmware;
    std::string bios;
    const std::uint32_t count = view.u32(ci::kImageComponentCount.offset);
    // The count is read from the record, so it is also limited to kMaxImageComponents to keep the
    // index within the component array.
    for (std::uint32_t index = 0; index < count && index < ci::kMaxImageComponents; ++index) {
        const std::size_t entry = ci::kImageComponents + index * ci::kImageComponentSize;
        // The name is trimmed so that padding doesn't defeat the exact comparisons with "APP" and
        // "BIOS". The version is used as it stands.
        const std::string name =
            trimmed(view.text(entry + ci::kImageComponentName.offset, ci::kImageComponentName.width));
        utils::formatted_log_t(utils::DEBUG, "strImageName:%1%") % name;
        const std::string version =
            view.text(entry + ci::kImageComponentVersion.offset, ci::kImageComponentVersion.width);
        // If a name occurs twice, the later entry wins. If it doesn't occur, its line is still
        // written with an empty value.
        if (name == "APP") {
            firmware = version;
        } else if (name == "BIOS") {
            bios = version;
        }
    }
    text.value("FW_VERSION", firmware);
    text.value("BIOS_VERSION", bios);
    // The package version ends at its NUL or at the record's end.
    const std::size_t package = ci::kPackageVersion.offset;
    text.value("PACKAGE_VERSION", view.text(package, ci::kSize - package));
}

} // namespace

// Returns false, with `details` untouched, when the labels or the command table are missing. A
// failed controller query doesn't count as failure: the text is then just shorter or has empty
// values.
bool composeEmailDetails(const json::Object& event, const _COMMAND_HELPER_INFO* table,
                         const std::string& sessionId, std::string& details)
{
    const AlertSpecification::Table labels = AlertSpecification::get_instance().getAlertParamsLocaData();
    if (labels == nullptr) {
        return false;
    }
    json::Object properties = event[JsonConstants::PROPERTIES];
    const int typeId = static_cast<int>(properties[JsonConstants::TYPE_ID].ConvertTo<json::Number>().Value());
    const std::string severity = properties[JsonConstants::SEVERITY].ConvertTo<json::String>().Value();
    const std::string systemId = properties[JsonConstants::SERVER_ID].ConvertTo<json::String>().Value();
    // The JSON number is converted by way of int. A negative value such as -1 then wraps to
    // 4294967295, whereas converting a negative floating-point value directly to an unsigned type
    // is undefined.
    const auto controllerId = static_cast<std::uint32_t>(
        static_cast<int>(properties[JsonConstants::CONTROLLER_ID].ConvertTo<json::Number>().Value()));
    DetailsText text(*labels);
    // 1 to 3.
    text.value("EVENT_CODE", std::to_string(typeId));
    text.value("SEVERITY", severity);
    text.empty();
    // 4, 5.
    const bool local = isLocalServer(systemId);
    utils::System* system = utils::System::get_instance();
    if (local) {
        std::string address;
        std::string osName;
        // Without a system object both lines are still written, with empty values.
        if (system != nullptr) {
            system->getServerIp(address);
            system->getOsFullName(osName);
        }
        text.heading("SYSTEM_DETAILS");
        text.value("SERVER_IP", address);
        text.value("OS_NAME", osName);
    }
    // 6.
    if (table == nullptr) {
        // The text gathered so far is dropped; a missing command table means no details at all,
        // not partial ones.
        return false;
    }
    // 7.
    if (local) {
        driverLines(text, *table, controllerId, systemId, sessionId);
    }
    // 8, 9.
    text.empty();
    text.heading("IMAGE_DETAILS");
    imageLines(text, *table, controllerId, systemId, sessionId);
    details = text.text();
    return true;
}

} // namespace plugins
