/*
 * Loads the alert specification document and three key=value tables from the paths given by the
 * preferences, and hands them to readers through one process-wide instance. Each table is built
 * completely and then put in place under a mutex; readers get a shared pointer to it and work on
 * without the lock. The document is replaced only after a complete parse, so a failed load keeps
 * the previous one. Unloading drops the tables but not the document.
 */
#include "plugins/core/eventmonitoring/AlertSpecification.h"

#include "common/JsonConstants.h"
#include "utils/FileBounds.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"
#include "json/Reader.h"

#include <exception>
#include <sstream>
#include <string>

namespace plugins {

using constants::JsonConstants;

namespace {

// Builds the table of one key=value file (empty when the file is missing or
// unreadable) and holds it; `nameLine` logs the file's name.
void loadTable(std::mutex& mutex, AlertSpecification::Table& held, const std::string& path,
               const char* nameLine)
{
    // nameLine is a format text and needs its %1% placeholder for the path.
    utils::formatted_log_t(utils::DEBUG, nameLine) % path;
    // The file is read before the lock is taken, so readers wait only for the pointer to change
    // and not for the disk.
    auto table = std::make_shared<const utils::KeyValueParser>(
        path, utils::KeyValueParser::getDefaultKeyValueSeperator());
    std::lock_guard<std::mutex> lock(mutex);
    // A reader that took the previous table keeps it alive through its own reference.
    held = std::move(table);
}

} // namespace

AlertSpecification& AlertSpecification::get_instance()
{
    // Made on the first call; C++ guarantees that threads arriving together get one finished
    // instance.
    static AlertSpecification instance;
    return instance;
}

AlertSpecification::AlertSpecification()
{
    LOG_FUNCTION_ENTRY();
}

AlertSpecification::~AlertSpecification()
{
    LOG_FUNCTION_ENTRY();
}

void AlertSpecification::loadAlertSpecification()
{
    LOG_FUNCTION_ENTRY();
    const std::string path = utils::Preferences::get_instance()->get_alert_spec_file();
    utils::formatted_log_t(utils::DEBUG, "alert spec file name:  %1%") % path;
    // The reader throws for a file that is no JSON: the specification read before stays.
    try {
        std::string text;
        // An unreadable and an empty file both end here, before the parser sees anything, and the
        // held document stays.
        if (!utils::readRegularText(path, utils::filebounds::SPECIFICATION_FILE_BYTES, text,
                                    "alert specification") ||
            text.empty()) {
            return;
        }
        std::istringstream stream(text);
        // Parsed into a local object, because a throw halfway through would otherwise leave the
        // held document partly filled.
        json::Object document;
        json::Reader::Read(document, stream);
        m_document = std::move(document);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "Problem in loading alert specification");
    }
}

void AlertSpecification::loadEventSpecification()
{
    LOG_FUNCTION_ENTRY();
    loadTable(m_tablesMutex, m_eventSpec, utils::Preferences::get_instance()->get_event_spec_loc(),
              "Event Spec file name:  %1%");
}

void AlertSpecification::loadEventCode()
{
    LOG_FUNCTION_ENTRY();
    loadTable(m_tablesMutex, m_eventCode, utils::Preferences::get_instance()->get_event_code_loc(),
              "Event Code file name:  %1%");
}

void AlertSpecification::loadAlertParamLoc()
{
    LOG_FUNCTION_ENTRY();
    loadTable(m_tablesMutex, m_alertParams, utils::Preferences::get_instance()->get_alert_param_loc(),
              "alert param file name:  %1%");
}

void AlertSpecification::getAlertSpecification(json::Object& alertSpec)
{
    LOG_FUNCTION_ENTRY();
    json::UnknownElement& member = m_document[JsonConstants::ALERT_SPECIFICATION];
    alertSpec = member.ConvertTo<json::Object>();
}

AlertSpecification::Table AlertSpecification::getEventSpecData() const
{
    // The returned copy adds its reference while the lock is held, so an unload cannot delete the
    // table in between.
    std::lock_guard<std::mutex> lock(m_tablesMutex);
    return m_eventSpec;
}

AlertSpecification::Table AlertSpecification::getEventCodeData() const
{
    std::lock_guard<std::mutex> lock(m_tablesMutex);
    return m_eventCode;
}

AlertSpecification::Table AlertSpecification::getAlertParamsLocaData() const
{
    std::lock_guard<std::mutex> lock(m_tablesMutex);
    return m_alertParams;
}

void AlertSpecification::unloadKeyValueData()
{
    LOG_FUNCTION_ENTRY();
    std::lock_guard<std::mutex> lock(m_tablesMutex);
    // Drops only the references held here; a table still in use is deleted when its last reader
    // lets go.
    m_eventSpec.reset();
    m_eventCode.reset();
    m_alertParams.reset();
}

void AlertSpecification::resetForTest()
{
    // This call takes the mutex itself, and std::mutex is not recursive, so it must not be made
    // with the lock held.
    unloadKeyValueData();
    m_document = json::Object();
}

} // namespace plugins
