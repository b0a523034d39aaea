/*
 * Keeps the fixed description of each setting in one constant array and hands out a row by its id.
 * The id is the array index, so a lookup is one array access with no search, and two compile-time
 * checks hold the rows and PreferenceId together. Preferences.cpp reads the rows: the key goes to
 * the configuration parser, the default answers when the key is absent, and the path and message
 * fields steer the search for files. Nothing here changes at run time, so readers need no lock. A
 * new setting needs an enumerator before Count and a row at the same position.
 */
#include "utils/PreferenceTable.h"

namespace utils {

namespace {

using K = PreferenceKind;
using I = PreferenceId;

// Joins two adjacent string literals, so ENTRY("get_domain") is the single literal
// "launcher::Preferences::get_domain". The argument has to be a literal itself; a variable would
// not compile. Preferences::logEntry() hands the text to the log as a format, so a percent sign in
// it would be taken for a placeholder. Rows that must log no entry give nullptr instead. The macro
// is undefined again after the table, which keeps the short name out of later code.
#define ENTRY(getter) "launcher::Preferences::" getter

// Shared by the Path rows that report an unknown install home. Preferences::path() logs it as an
// error before it looks for the key, so it can appear even when the key then supplies the path.
// The LogFile row has nullptr here and stays silent, and AlertConfigDefault, which has no key,
// brings a text of its own. The message is used as a format without arguments, so it must hold no
// placeholder.
constexpr const char* HOME_UNKNOWN = "Invalid ORVIK Home Path, read from conf file";

// clang-format off
constexpr PreferenceSpec TABLE[] = {
    // Server, REST and sessions.
    {I::ListeningPort, "listening_port", K::Text, "9000", ENTRY("get_listening_port"), nullptr, nullptr, nullptr, nullptr},
    {I::ListeningPortBacklog, "listening_port_backlog", K::Number, "256", ENTRY("get_listening_port_backlog"), nullptr, nullptr, nullptr, nullptr},
    {I::ListeningAddress, "listening_address", K::Text, "127.0.0.1", ENTRY("get_listening_address"), nullptr, nullptr, nullptr, nullptr},
    {I::ListeningSocket, "listening_socket", K::Text, "run/fastcgi.sock", ENTRY("get_listening_socket"), nullptr, nullptr, nullptr, nullptr},
    {I::ListeningSocketGroup, "listening_socket_group", K::Text, "www-data", ENTRY("get_listening_socket_group"), nullptr, nullptr, nullptr, nullptr},
    {I::ServerPort, "server_port", K::Text, "81", ENTRY("get_server_port"), nullptr, nullptr, nullptr, nullptr},
    {I::ClientPort, "client_listening_port", K::Text, "2463", ENTRY("get_client_port"), nullptr, nullptr, nullptr, nullptr},
    {I::RequestMaxThreadCount, "request_max_thread_count", K::Number, "15", ENTRY("get_max_processing_threads_count"), nullptr, nullptr, nullptr, nullptr},
    {I::RequestQueueLength, "request_queue_length", K::Number, "4096", ENTRY("get_request_queue_length"), nullptr, nullptr, nullptr, nullptr},
    {I::RequestQueueWait, "request_queue_wait", K::Number, "5", ENTRY("get_request_queue_wait"), nullptr, nullptr, nullptr, nullptr},
    {I::BatchMaxRequests, "batch_max_requests", K::Number, "256", ENTRY("get_batch_max_requests"), nullptr, nullptr, nullptr, nullptr},
    {I::BatchMaxBodySize, "batch_max_body_size", K::Number, "65536", ENTRY("get_batch_max_body_size"), nullptr, nullptr, nullptr, nullptr},
    {I::BatchMaxAnswerSize, "batch_max_answer_size", K::Number, "8388608", ENTRY("get_batch_max_answer_size"), nullptr, nullptr, nullptr, nullptr},
    {I::AuthMode, "auth_mode", K::Text, "HOST", ENTRY("get_default_auth_mode"), nullptr, nullptr, nullptr, nullptr},
    {I::Domain, "domain", K::Text, "VELTRAX", ENTRY("get_domain"), nullptr, nullptr, nullptr, nullptr},
    {I::SuperUser, "super_user", K::Text, "bwijyzuohddbfe", ENTRY("get_super_user"), nullptr, nullptr, nullptr, nullptr},
    {I::UriPrefix, "uri_prefix", K::LowerText, "/veltrax/storage/bk/api/1.0", ENTRY("get_uri_prefix"), nullptr, nullptr, nullptr, nullptr},
    {I::SessionTimeout, "session_timeout", K::Number, "180", ENTRY("get_session_timeout"), nullptr, nullptr, nullptr, nullptr},
    {I::StatisticsMode, "statistics_mode", K::Flag, "true", ENTRY("get_statistics_mode"), nullptr, nullptr, nullptr, nullptr},
    {I::MaxUserCount, "max_user_count", K::Number, "9", ENTRY("get_max_user_count"), nullptr, nullptr, nullptr, nullptr},
    {I::BypassAuthentication, "bypassAuthentication", K::Flag, "false", ENTRY("get_bypass_authentication"), nullptr, nullptr, nullptr, nullptr},
    {I::InstallationType, "installation_type", K::Number, "0", ENTRY("getInstallationType"), nullptr, nullptr, nullptr, nullptr},
    {I::RepositoryCacheMode, "repository_cache_mode", K::Number, "0", ENTRY("getRepositoryCacheMode"), nullptr, nullptr, nullptr, nullptr},
    // Events and monitor.
    {I::MaxEventResponseTime, "max_event_response_time", K::Number, "55", ENTRY("get_event_max_response_time"), nullptr, nullptr, nullptr, nullptr},
    {I::EventGroupingTimeGap, "event_grouping_time_gap", K::Number, "1", ENTRY("get_event_grouping_time_gap"), nullptr, nullptr, nullptr, nullptr},
    {I::EventQueueSizeThreshold, "event_queue_size_threshold", K::Number, "2048", ENTRY("get_event_queue_size_threshold"), nullptr, nullptr, nullptr, nullptr},
    {I::MaxEventsClientHandle, "max_events_client_handle", K::Number, "30", ENTRY("get_max_events_client_handle"), nullptr, nullptr, nullptr, nullptr},
    {I::MaxEventsRetrieveCount, "max_events_retrieve_count", K::Number, "30", ENTRY("get_max_events_retrievable"), nullptr, nullptr, nullptr, nullptr},
    {I::MaxEventsDownloadCount, "max_events_download_count", K::Number, "300", ENTRY("get_max_events_downloadable"), nullptr, nullptr, nullptr, nullptr},
    {I::MonitorLogLevel, "monitor_log_level", K::Number, "1", ENTRY("get_monitorlog_level"), nullptr, nullptr, nullptr, nullptr},
    {I::RetrieveRangeOfEventsSince, "retrieve_range_of_events_since", K::Number, "0", ENTRY("getUserOptionToRetrieveEventList"), nullptr, nullptr, nullptr, nullptr},
    {I::VolatileDataUpdateInterval, "volatile_data_update_interval", K::Number, "300", ENTRY("getVolatileDataUpdateTime"), nullptr, nullptr, nullptr, nullptr},
    {I::PerfDuration, "perf_duration", K::Number, "15", ENTRY("get_perf_polling_duration"), nullptr, nullptr, nullptr, nullptr},
    {I::DrivesLocateInterval, "drives_locate_interval", K::Number, "300", ENTRY("getDriveLocateTimeInterval"), nullptr, nullptr, nullptr, nullptr},
    // LDAP, addresses and discovery.
    {I::LdapMode, "ldap_mode", K::Flag, "false", ENTRY("getLDAPMode"), nullptr, nullptr, nullptr, nullptr},
    {I::LdapServer, "ldap_server", K::Text, "", ENTRY("getLDAPServer"), nullptr, nullptr, nullptr, nullptr},
    {I::LdapProtocolVersion, "ldap_protocol_version", K::Text, "v3", ENTRY("getLDAPProtocolVersion"), nullptr, nullptr, nullptr, nullptr},
    {I::LdapBinding, "ldap_binding", K::Text, "BASIC", ENTRY("getLDAPBindingMode"), nullptr, nullptr, nullptr, nullptr},
    {I::DnDetails, "dn_details", K::Text, "", ENTRY("getLDAPDNDetails"), nullptr, nullptr, nullptr, nullptr},
    {I::LdapPortNumber, "ldap_port_number", K::Number, "389", ENTRY("getLDAPPortNumber"), nullptr, nullptr, nullptr, nullptr},
    {I::ReadOnly, "readOnly", K::Flag, "true", ENTRY("getLDAPAccessMode"), nullptr, nullptr, nullptr, nullptr},
    {I::NatDetails, "nat_ipv4_ipv6", K::Text, "", ENTRY("getNATDetails"), nullptr, nullptr, nullptr, nullptr},
    {I::PrivateIpRange, "private_ip_range", K::Text, "10,169", ENTRY("getPrivateIPRangeDetails"), nullptr, nullptr, nullptr, nullptr},
    {I::EnableMulticast, "enable_multicast", K::Number, "0", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::SlpFindServiceInterval, "slp_find_service_interval", K::Number, "60", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::IpPollingInterval, "ip_polling_interval", K::Number, "60", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::LocalHostDomain, "localHostDomain", K::Text, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::SlpInterface, "slp_interface", K::Text, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::ManagedServerListKey, "managed_server_list_key", K::Text, "QPT-Wexro@907DemoWrappingPhraseOfTendedNodeBoxes", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::ManagedServerListIv, "managed_server_list_iv", K::Text, "QPT-Wexro@907ViaTendedNodeBox", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::CimTrustStore, "cim_trust_store", K::Text, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    // Linux logons and LDAP.
    {I::AdminGroup, "admin_group", K::Text, "sudo", ENTRY("getAdminGroup"), nullptr, nullptr, nullptr, nullptr},
    {I::LdapAdminGroupDn, "ldap_admin_group_dn", K::LineText, "", ENTRY("getLDAPAdminGroupDN"), nullptr, nullptr, nullptr, nullptr},
    {I::LdapAllowCleartext, "ldap_allow_cleartext", K::Flag, "false", ENTRY("getLDAPAllowCleartext"), nullptr, nullptr, nullptr, nullptr},
    {I::VendorDomain, "vendor_domain", K::Text, "", ENTRY("getVendorDomain"), nullptr, nullptr, nullptr, nullptr},
    {I::TlsTrustStore, "tls_trust_store", K::Text, "", ENTRY("getTlsTrustStore"), nullptr, nullptr, nullptr, nullptr},
    {I::SmtpFinalReplyTimeout, "smtp_final_reply_timeout", K::Number, "30", ENTRY("getSmtpFinalReplyTimeout"), nullptr, nullptr, nullptr, nullptr},
    {I::SmtpAllowPlainAuthentication, "smtp_allow_plain_authentication", K::Flag, "false", ENTRY("getSmtpAllowPlainAuthentication"), nullptr, nullptr, nullptr, nullptr},
    // Logging: the logger reads these while it starts, so they log no entry.
    {I::LogLevel, "log_level", K::Number, "2", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::LogCacheMode, "log_cache_mode", K::Number, "1", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::LogFileCount, "log_file_count", K::Number, "4", nullptr, nullptr, nullptr, nullptr, nullptr},
    {I::LogFileSize, "log_file_size", K::Number, "25", nullptr, nullptr, nullptr, nullptr, nullptr},
    // Paths.
    {I::LogFile, "log_file", K::Path, "../Logs/orvik.txt", nullptr, "/Logs/orvik.txt", nullptr, nullptr, nullptr},
    {I::PluginPath, "PLUGIN_PATH", K::Path, "../plugins", ENTRY("getPluginPath"), "/plugins/", nullptr, HOME_UNKNOWN,
     "Exception @ PLUGIN_PATH returning default file "},
    {I::LocalePath, "LOCALE_PATH", K::Path, "../conf/languages", ENTRY("getLocalePath"), "/conf/languages/", nullptr,
     HOME_UNKNOWN, "Exception @ LOCALE_PATH returning default file "},
    {I::MonitorLogPath, "monitor_log_path", K::Path, "conf/monitor/logs/", ENTRY("get_monitorlog_filepath"),
     "/conf/monitor/logs/", nullptr, HOME_UNKNOWN, "Exception @ getMonitorLogFilePath returning default file "},
    {I::ManagedServerPath, "MANAGED_SERVER_PATH", K::Path, "/bin/managedservers", ENTRY("getManagedServerPath"),
     "/bin/managedservers/", nullptr, HOME_UNKNOWN, "Exception @ MANAGED_SERVER returning default file "},
    {I::AlertConfigCurrent, "alert_config-current", K::Path, "../conf/monitor/config-current.json",
     ENTRY("get_alert_config_file"), "/conf/monitor/config-current.json", nullptr, HOME_UNKNOWN,
     "Exception @ get_alert_config_file returning default file "},
    // The factory alert configuration has no key: without the home it is the
    // factory file beside the relative default of the current one.
    {I::AlertConfigDefault, nullptr, K::Path, "../conf/monitor/config-default.json",
     ENTRY("get_default_alert_config_file"), "/conf/monitor/config-default.json", nullptr,
     "Invalid ORVIK Home Path, read from default conf file",
     "Exception @ get_default_alert_config_file returning default file "},
    {I::EventCode, "event_code", K::Path, "../conf/monitor/eventcode.ini", ENTRY("get_event_code_loc"),
     "/conf/monitor/eventcode.ini", nullptr, HOME_UNKNOWN, nullptr},
    {I::EventSpec, "event_spec", K::Path, "../conf/languages/en-US/bk_events_spec.ini", ENTRY("get_event_spec_loc"),
     "/conf/languages/en-US/bk_events_spec.ini", "/bk_events_spec.ini", HOME_UNKNOWN, nullptr},
    {I::AlertParam, "alert_param", K::Path, "../conf/languages/en-US/alertparam.ini", ENTRY("get_alert_param_loc"),
     "/conf/languages/en-US/alertparam.ini", "/alertparam.ini", HOME_UNKNOWN,
     "Exception @ get_alert_param_loc returning default file "},
    {I::HealthSpec, "health_spec", K::Path, "../conf/languages/en-US/healthspec.json", ENTRY("getHealthSpecFile"),
     "/conf/languages/en-US/healthspec.json", "/healthspec.json", HOME_UNKNOWN, nullptr},
    {I::AlertSpec, "alert_spec", K::Path, "../conf/languages/en-US/alertspec.json", ENTRY("get_alert_spec_file"),
     "/conf/languages/en-US/alertspec.json", "/alertspec.json", HOME_UNKNOWN,
     "Exception @ get_alert_spec_file returning default file "},
    {I::FirmwareDir, "FW_DIR", K::Text, "/server/upload_files", ENTRY("get_firmware_file_loc"), nullptr, nullptr, nullptr, nullptr},
    {I::UploadRetention, "upload_retention", K::Number, "86400", ENTRY("get_upload_retention"), nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

#undef ENTRY

// Tells whether the row at each index carries the id with that number. The enumerators have no
// explicit values, so they count up from 0 in the order they are written: ListeningPort is 0,
// ListeningPortBacklog 1, ListeningAddress 2. It is constexpr so that the static_assert below can
// evaluate it during compilation. Rows missing at the end go unnoticed here, as only existing rows
// are looked at; the count check covers those.
constexpr bool tableInOrder()
{
    // The bound comes from the array itself and not from Count, so a table that is too short is
    // not read past its end.
    for (std::size_t i = 0; i < sizeof TABLE / sizeof TABLE[0]; ++i) {
        // Swapping the first two rows, for example, puts id 1 at index 0: 1 != 0 holds, the
        // function answers false and the build stops. A row left out or repeated in the middle is
        // found the same way, at the first index it shifts.
        if (static_cast<std::size_t>(TABLE[i].id) != i) {
            return false;
        }
    }
    return true;
}

// Count stands last in the enumeration and so equals the number of settings before it. An
// enumerator added without a row makes Count one larger than the table. Without this check a
// missing last row would pass tableInOrder(), and preferenceSpec() would read beyond the array for
// that id.
static_assert(sizeof TABLE / sizeof TABLE[0] == static_cast<std::size_t>(PreferenceId::Count),
              "every setting has one row");
// A misplaced row would otherwise compile quietly and give one setting the key and default of
// another. Together with the count check this proves that each id below Count has exactly one row.
static_assert(tableInOrder(), "rows follow the order of PreferenceId");

} // namespace

// The reference points into the constant table, so it stays valid for the whole run. The table is
// initialized at compile time, so constructors of static objects may call this before main()
// begins. Preferences uses some fields without testing them: defaultValue is set in every row,
// homeSubPath in every Path row, and localeFile in the four rows that localePath() is called with
// (EventSpec, AlertParam, HealthSpec, AlertSpec). A new row has to keep to this, since appending a
// null pointer to a string is undefined.
const PreferenceSpec& preferenceSpec(PreferenceId id)
{
    // The id must be a real setting: there is no range check, and Count itself would index one
    // past the last row, which belongs to UploadRetention.
    return TABLE[static_cast<std::size_t>(id)];
}

} // namespace utils
