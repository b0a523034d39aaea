/*
 * Answers settings from a configuration file, with the rows of PreferenceTable as description and
 * fallback. A getter names an id and passes it to text(), number(), flag(), path() or
 * localePath(); these log the getter's name, ask lookup() for the stored value and convert it, or
 * take the built-in default when the key is absent. Paths differ: the install home comes first,
 * and the key counts only without it. The parser is made in the constructor under a log deferral,
 * because the log reads settings itself. The firmware folder is the one setting written here,
 * under a mutex.
 */
#include "utils/Preferences.h"

#include "utils/InstallHome.h"
#include "utils/KeyValueParser.h"
#include "utils/LogDeferral.h"
#include "utils/Logger.h"
#include "utils/PreferenceTable.h"
#include "utils/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>

namespace utils {

namespace {

using Id = PreferenceId;

const char* const DEFAULT_LOCALE = "en-US";
// Needs both slashes: localePath() joins home, this folder and the locale without adding a
// separator.
const char* const LANGUAGES_FOLDER = "/conf/languages/";
const unsigned int STAND_ALONE_INSTALLATION = 1;

std::string lowerCase(std::string text)
{
    // tolower() is defined only for EOF and the values of unsigned char, so the lambda takes its
    // argument as one; a plain char above 127 could arrive negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The C library's atoi taken as unsigned: leading blanks and a sign, then
// digits up to the first other character; no digits give 0.
unsigned int parseNumber(const std::string& value)
{
    // "12abc" gives 12, "abc" gives 0, and "-1" becomes 4294967295 with a 32-bit unsigned int.
    // strtoll() limits a number too large for long long, and the cast then keeps the low bits.
    long long number = std::strtoll(value.c_str(), nullptr, 10);
    return static_cast<unsigned int>(number);
}

bool parseFlag(const std::string& value)
{
    std::string lower = lowerCase(value);
    // Any other text is false, not an error: statistics_mode set to "yes" reads as false although
    // its default is "true", as the default stands in only for an absent key.
    return lower == "true" || lower == "1";
}

// A locale names one folder under the languages folder, nothing else.
bool isLocaleFolderName(const std::string& locale)
{
    // "en-US" passes and "../en-US" fails on its slash; "." and ".." hold no separator and so need
    // tests of their own. Whether the folder exists is not checked.
    return !locale.empty() && locale != "." && locale != ".." &&
           locale.find_first_of("/\\") == std::string::npos;
}

} // namespace

const char* const Preferences::SERVER_CONFIG_FILE_NAME = "../conf/Orvik.conf";
// The ListeningPort row of the table repeats this key and the default below. get_listening_port()
// reads the row, so a change has to be made in both places.
const char* const Preferences::LISTENING_PORT_KEY = "listening_port";
const char* const Preferences::DEFAULT_LISTENING_PORT = "9000";
// set_firmware_file_loc() writes under this key while lookup() reads under the key of the
// FirmwareDir row. The two must stay the same text, or a folder that was set would not be read
// back.
const char* const Preferences::FW_FLASH_DIR_KEY = "FW_DIR";
const char* const Preferences::DEFAULT_FW_FLASH_DIR = "/server/upload_files";

// The first call builds the object, and C++ makes other threads wait for it. Nothing the
// constructor runs on the same thread may come back here, as entering the initialization again is
// undefined.
Preferences* Preferences::get_instance()
{
    // Never destroyed: static objects of every library may read settings
    // while the process ends.
    static Preferences* instance = new Preferences();
    return instance;
}

// The flag is shared by all Preferences objects, so the first call in the process settles the
// matter, even when it finds no problem to report.
void Preferences::reportFileProblem() const
{
    // Said once, at every level; the flag is set first, as the log may start
    // right here and read the configuration. Keys missing are the first
    // start's own step (the rewrite adds them), an unreadable file is an
    // error.
    static std::atomic<bool> reported{false};
    // exchange() sets the flag and returns its old value in one step, so of several threads
    // arriving together just one gets false and goes on.
    if (reported.exchange(true)) {
        return;
    }
    const std::string problem = fileProblem();
    if (!problem.empty()) {
        utils::formatted_log_t(unusableFile().empty() ? utils::NOTICE : utils::ERROR,
                               "configuration file %1% %2%: the built-in defaults stand in for it") %
            getConfigurationFile() % problem;
    }
}

Preferences::Preferences()
{
    // Messages of this thread wait until the configuration exists: the log
    // reads it when it starts.
    utils::LogDeferral deferral;
    std::string file;
    // A result other than 0 means that no configuration path was found; the fallback is relative
    // and so depends on the working directory.
    if (utils::InstallHome::getConfigurationPath(file) != 0) {
        file = SERVER_CONFIG_FILE_NAME;
    }
    // The getters use m_parser without a null test, so each constructor has to set it.
    m_parser = std::make_unique<utils::KeyValueParser>(linkedRegularFile(file),
                                                       utils::KeyValueParser::getDefaultKeyValueSeperator());
}

// Reads the given file without asking InstallHome for one. path() and localePath() still ask for
// the install home, so on such an object a known home goes before the path keys of this file too.
Preferences::Preferences(const std::string& configurationFile)
{
    utils::LogDeferral deferral;
    m_parser = std::make_unique<utils::KeyValueParser>(linkedRegularFile(configurationFile),
                                                       utils::KeyValueParser::getDefaultKeyValueSeperator());
}

Preferences::~Preferences() = default;

std::string Preferences::getConfigurationFile() const
{
    return m_parser->get_config_file_name();
}

void Preferences::logEntry(PreferenceId id) const
{
    const char* name = preferenceSpec(id).entryName;
    if (name != nullptr) {
        utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    }
}

// Returns false, with value untouched, when the caller has to use the default. Once has_key()
// finds the key the answer is true whatever the value is, so a malformed number or flag is not
// replaced by the default.
bool Preferences::lookup(PreferenceId id, std::string& value) const
{
    const PreferenceSpec& spec = preferenceSpec(id);
    const char* key = spec.key;
    // The null test comes first because AlertConfigDefault has no key to hand to the parser.
    if (key == nullptr || !m_parser->has_key(key)) {
        return false;
    }
    if (spec.kind == PreferenceKind::LineText) {
        value = m_parser->get_config_line_value(key);
        return true;
    }
    // set_firmware_file_loc() changes this value while the program runs, so reading it takes the
    // same mutex. A std::mutex cannot be locked twice by one thread: code that holds
    // m_firmwareMutex must not look up FirmwareDir.
    if (id == Id::FirmwareDir) {
        std::lock_guard<std::mutex> lock(m_firmwareMutex);
        value = m_parser->get_config_key_value(key);
        return true;
    }
    value = m_parser->get_config_key_value(key);
    return true;
}

std::string Preferences::text(PreferenceId id) const
{
    logEntry(id);
    const PreferenceSpec& spec = preferenceSpec(id);
    std::string value;
    // The default is returned as written, without lower-casing, so a LowerText row needs a default
    // that is already in lower case, as the one of uri_prefix is.
    if (!lookup(id, value)) {
        return spec.defaultValue;
    }
    return spec.kind == PreferenceKind::LowerText ? lowerCase(value) : value;
}

unsigned int Preferences::number(PreferenceId id) const
{
    logEntry(id);
    std::string value;
    // Stored value and default pass through the same conversion: without the key
    // listening_port_backlog gives 256, from "256", while a stored "abc" gives 0.
    return lookup(id, value) ? parseNumber(value) : parseNumber(preferenceSpec(id).defaultValue);
}

bool Preferences::flag(PreferenceId id) const
{
    logEntry(id);
    std::string value;
    return lookup(id, value) ? parseFlag(value) : parseFlag(preferenceSpec(id).defaultValue);
}

// Tries the install home, then the key, then the default. A path configured in the file therefore
// has no effect while the home is known. Up to two errors are logged on the way down, each only if
// the row has a text for it.
std::string Preferences::path(PreferenceId id) const
{
    logEntry(id);
    const PreferenceSpec& spec = preferenceSpec(id);
    std::string home;
    if (utils::InstallHome::getHomePath(home) == 0) {
        // The sub-path brings its own leading slash: with the home "/opt/orvik", HealthSpec gives
        // "/opt/orvik/conf/languages/en-US/healthspec.json".
        return home + spec.homeSubPath;
    }
    if (spec.homeMessage != nullptr) {
        utils::formatted_log_t(utils::ERROR, spec.homeMessage);
    }
    std::string value;
    if (lookup(id, value)) {
        return value;
    }
    if (spec.fallbackMessage != nullptr) {
        utils::formatted_log_t(utils::ERROR, spec.fallbackMessage);
    }
    return spec.defaultValue;
}

// Serves rows with a localeFile; for others that field is null and must not reach the
// concatenation at the end.
std::string Preferences::localePath(PreferenceId id, const std::string& locale) const
{
    const PreferenceSpec& spec = preferenceSpec(id);
    std::string home;
    if (utils::InstallHome::getHomePath(home) != 0) {
        // Without the home the locale plays no part, and the key or the default decides. path()
        // logs the entry itself, which is why logEntry() is called only after this branch; earlier
        // it would log twice.
        return path(id);
    }
    logEntry(id);
    std::string folder = locale;
    if (!isLocaleFolderName(folder)) {
        utils::formatted_log_t(utils::WARNING, "Invalid locale %1%, using %2%") % locale % DEFAULT_LOCALE;
        folder = DEFAULT_LOCALE;
    }
    // With the home "/opt/orvik" and the locale "de-DE", HealthSpec gives
    // "/opt/orvik/conf/languages/de-DE/healthspec.json"; the locale "../x" gives the en-US file.
    // The file may be missing, as nothing here opens it.
    return home + LANGUAGES_FOLDER + folder + spec.localeFile;
}

// clang-format off
// Server, REST and sessions.
std::string Preferences::get_listening_port() const { return text(Id::ListeningPort); }
// The getter alone chooses the conversion: number(), flag() and path() do not compare it with the
// kind in the row, so the two have to be kept in step by hand.
unsigned int Preferences::get_listening_port_backlog() const { return number(Id::ListeningPortBacklog); }
std::string Preferences::get_listening_address() const { return text(Id::ListeningAddress); }
std::string Preferences::get_listening_socket() const { return text(Id::ListeningSocket); }
std::string Preferences::get_listening_socket_group() const { return text(Id::ListeningSocketGroup); }
std::string Preferences::get_server_port() const { return text(Id::ServerPort); }
std::string Preferences::get_client_port() const { return text(Id::ClientPort); }
unsigned int Preferences::get_max_processing_threads_count() const { return number(Id::RequestMaxThreadCount); }
unsigned int Preferences::get_request_queue_length() const { return number(Id::RequestQueueLength); }
unsigned int Preferences::get_request_queue_wait() const { return number(Id::RequestQueueWait); }
unsigned int Preferences::get_batch_max_requests() const { return number(Id::BatchMaxRequests); }
unsigned int Preferences::get_batch_max_body_size() const { return number(Id::BatchMaxBodySize); }
unsigned int Preferences::get_batch_max_answer_size() const { return number(Id::BatchMaxAnswerSize); }
std::string Preferences::get_default_auth_mode() const { return text(Id::AuthMode); }
std::string Preferences::get_domain() const { return text(Id::Domain); }
std::string Preferences::get_super_user() const { return text(Id::SuperUser); }
std::string Preferences::get_uri_prefix() const { return text(Id::UriPrefix); }
unsigned int Preferences::get_session_timeout() const { return number(Id::SessionTimeout); }
bool Preferences::get_statistics_mode() const { return flag(Id::StatisticsMode); }
unsigned int Preferences::get_max_user_count() const { return number(Id::MaxUserCount); }
bool Preferences::get_bypass_authentication() const { return flag(Id::BypassAuthentication); }
unsigned int Preferences::getInstallationType() const { return number(Id::InstallationType); }
// The bypass flag counts only in a stand-alone installation. With installation_type at its default
// 0 the answer is false even if bypassAuthentication is "true", and the flag is then not read at
// all.
bool Preferences::authenticationBypassed() const
{
    return getInstallationType() == STAND_ALONE_INSTALLATION && get_bypass_authentication();
}
unsigned int Preferences::getRepositoryCacheMode() const { return number(Id::RepositoryCacheMode); }

// Events and monitor.
unsigned int Preferences::get_event_max_response_time() const { return number(Id::MaxEventResponseTime); }
unsigned int Preferences::get_event_grouping_time_gap() const { return number(Id::EventGroupingTimeGap); }
unsigned int Preferences::get_event_queue_size_threshold() const { return number(Id::EventQueueSizeThreshold); }
unsigned int Preferences::get_max_events_client_handle() const { return number(Id::MaxEventsClientHandle); }
unsigned int Preferences::get_max_events_retrievable() const { return number(Id::MaxEventsRetrieveCount); }
unsigned int Preferences::get_max_events_downloadable() const { return number(Id::MaxEventsDownloadCount); }
unsigned int Preferences::get_monitorlog_level() const { return number(Id::MonitorLogLevel); }
unsigned int Preferences::getUserOptionToRetrieveEventList() const { return number(Id::RetrieveRangeOfEventsSince); }
unsigned int Preferences::getVolatileDataUpdateTime() const { return number(Id::VolatileDataUpdateInterval); }
unsigned int Preferences::get_perf_polling_duration() const { return number(Id::PerfDuration); }
unsigned int Preferences::getDriveLocateTimeInterval() const { return number(Id::DrivesLocateInterval); }

// LDAP, addresses, discovery.
bool Preferences::getLDAPMode() const { return flag(Id::LdapMode); }
std::string Preferences::getLDAPServer() const { return text(Id::LdapServer); }
std::string Preferences::getLDAPProtocolVersion() const { return text(Id::LdapProtocolVersion); }
std::string Preferences::getLDAPBindingMode() const { return text(Id::LdapBinding); }
std::string Preferences::getLDAPDNDetails() const { return text(Id::DnDetails); }
unsigned long Preferences::getLDAPPortNumber() const { return number(Id::LdapPortNumber); }
// Answers the readOnly key, so true means read-only access, which is also the result when the key
// is absent.
bool Preferences::getLDAPAccessMode() const { return flag(Id::ReadOnly); }
std::string Preferences::getNATDetails() const { return text(Id::NatDetails); }
std::string Preferences::getPrivateIPRangeDetails() const { return text(Id::PrivateIpRange); }
// The rows of the multicast, SLP, polling, local domain, server list and CIM trust store settings
// have no entry name, so their getters log no entry.
unsigned int Preferences::get_enable_multicast() const { return number(Id::EnableMulticast); }
unsigned int Preferences::get_slp_find_service_interval() const { return number(Id::SlpFindServiceInterval); }
std::string Preferences::getLocalHostDomain() const { return text(Id::LocalHostDomain); }
std::string Preferences::getSlpInterface() const { return text(Id::SlpInterface); }
std::string Preferences::getManagedServerListKey() const { return text(Id::ManagedServerListKey); }
std::string Preferences::getManagedServerListIv() const { return text(Id::ManagedServerListIv); }
bool Preferences::isBuiltInManagedServerListKey(std::size_t keyBytes) const
{
    const std::string builtIn = preferenceSpec(Id::ManagedServerListKey).defaultValue;
    // Compares at most the first keyBytes bytes of each text: with 32, keys that differ only from
    // the 33rd byte on count as equal. A text shorter than keyBytes is compared whole, and
    // keyBytes of 0 always gives true.
    return getManagedServerListKey().compare(0, keyBytes, builtIn, 0, keyBytes) == 0;
}
std::string Preferences::getCimTrustStore() const { return text(Id::CimTrustStore); }
unsigned int Preferences::getIPChangePollingInterval() const { return number(Id::IpPollingInterval); }

// Linux logons and LDAP.
std::string Preferences::getAdminGroup() const { return text(Id::AdminGroup); }
std::string Preferences::getLDAPAdminGroupDN() const { return text(Id::LdapAdminGroupDn); }
bool Preferences::getLDAPAllowCleartext() const { return flag(Id::LdapAllowCleartext); }
std::string Preferences::getVendorDomain() const { return text(Id::VendorDomain); }
std::string Preferences::getTlsTrustStore() const { return text(Id::TlsTrustStore); }
unsigned int Preferences::getSmtpFinalReplyTimeout() const { return number(Id::SmtpFinalReplyTimeout); }
bool Preferences::getSmtpAllowPlainAuthentication() const { return flag(Id::SmtpAllowPlainAuthentication); }

// Logging.
unsigned int Preferences::get_log_level() const { return number(Id::LogLevel); }
unsigned int Preferences::get_log_file_cache_mode() const { return number(Id::LogCacheMode); }
unsigned int Preferences::get_log_file_count() const { return number(Id::LogFileCount); }
unsigned int Preferences::get_log_file_size_in_mb() const { return number(Id::LogFileSize); }

// Paths.
std::string Preferences::get_log_file_loc() const { return path(Id::LogFile); }
std::string Preferences::getPluginPath() const { return path(Id::PluginPath); }
std::string Preferences::getLocalePath() const { return path(Id::LocalePath); }
std::string Preferences::get_monitorlog_filepath() const { return path(Id::MonitorLogPath); }
std::string Preferences::getManagedServerPath() const { return path(Id::ManagedServerPath); }
std::string Preferences::get_alert_config_file() const { return path(Id::AlertConfigCurrent); }
std::string Preferences::get_default_alert_config_file() const { return path(Id::AlertConfigDefault); }
std::string Preferences::get_event_code_loc() const { return path(Id::EventCode); }
std::string Preferences::get_event_spec_loc() const { return path(Id::EventSpec); }
// An empty or malformed locale ends at the same file as the overload without one, since both then
// use en-US. The same holds for the other three pairs below.
std::string Preferences::get_event_spec_loc(const std::string& locale) const { return localePath(Id::EventSpec, locale); }
std::string Preferences::get_alert_param_loc() const { return path(Id::AlertParam); }
std::string Preferences::get_alert_param_loc(const std::string& locale) const { return localePath(Id::AlertParam, locale); }
std::string Preferences::getHealthSpecFile() const { return path(Id::HealthSpec); }
std::string Preferences::getHealthSpecFile(const std::string& locale) const { return localePath(Id::HealthSpec, locale); }
std::string Preferences::get_alert_spec_file() const { return path(Id::AlertSpec); }
std::string Preferences::get_alert_spec_file(const std::string& locale) const { return localePath(Id::AlertSpec, locale); }
// clang-format on

std::string Preferences::get_firmware_file_loc() const
{
    // This row is read as text and not as a path, so the install home is not put in front of the
    // folder.
    return text(Id::FirmwareDir);
}

void Preferences::set_firmware_file_loc(std::string& folder) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "launcher::Preferences::set_firmware_file_loc");
    // Locked only after the entry is logged, so the log call runs without the mutex held.
    std::lock_guard<std::mutex> lock(m_firmwareMutex);
    m_parser->put_config_key_value(FW_FLASH_DIR_KEY, folder);
}

unsigned int Preferences::get_upload_retention() const
{
    return number(Id::UploadRetention);
}

} // namespace utils
