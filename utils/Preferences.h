#pragma once

// The configuration: one key-value file, read once when the singleton is first
// used, with a built-in default for every key.
//
//     utils::Preferences::get_instance()->get_session_timeout();
//
// The file is <install home>/conf/Orvik.conf, or "../conf/Orvik.conf" under
// the working folder when the install home is unknown. Path settings are built
// on the install home when it is known and read from the file only when it is
// not; they keep their case. No getter throws.
//
// The keys, their defaults and their kinds are one table (PreferenceTable.cpp).

#include "utility_export.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace utils {

class KeyValueParser;
enum class PreferenceId : int;

class UTILITY_EXPORT Preferences {
public:
    static const char* const SERVER_CONFIG_FILE_NAME; // "../conf/Orvik.conf"
    static const char* const LISTENING_PORT_KEY;      // "listening_port"
    static const char* const DEFAULT_LISTENING_PORT;  // "9000"
    static const char* const FW_FLASH_DIR_KEY;        // "FW_DIR"
    static const char* const DEFAULT_FW_FLASH_DIR;    // "/server/upload_files"

    // The singleton, built on the first call (reads the file).
    static Preferences* get_instance();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Server, REST and sessions.
    std::string get_listening_port() const;          // listening_port, "9000"
    unsigned int get_listening_port_backlog() const; // listening_port_backlog, 256
    // listening_address, "127.0.0.1": the IPv4 address the FastCGI socket
    // listens on, where the front web server connects.
    std::string get_listening_address() const;
    // listening_socket, "run/fastcgi.sock": the path of the FastCGI socket
    // as a Unix socket (a relative path lies under the install home); empty:
    // a TCP socket at listening_address and listening_port instead.
    std::string get_listening_socket() const;
    // listening_socket_group, "www-data": the group the Unix socket is given
    // (mode 0660), the front web server's workers'; empty: the server's own.
    std::string get_listening_socket_group() const;
    std::string get_server_port() const;                   // server_port, "81"
    std::string get_client_port() const;                   // client_listening_port, "2463"
    unsigned int get_max_processing_threads_count() const; // request_max_thread_count, 15
    unsigned int get_request_queue_length() const;         // request_queue_length, 4096
    unsigned int get_request_queue_wait() const;           // request_queue_wait (seconds), 5
    unsigned int get_batch_max_requests() const;           // batch_max_requests, 256
    unsigned int get_batch_max_body_size() const;          // batch_max_body_size (bytes), 65536
    unsigned int get_batch_max_answer_size() const;        // batch_max_answer_size (bytes), 8388608
    std::string get_default_auth_mode() const;             // auth_mode, "HOST"
    std::string get_domain() const;                        // domain, "VELTRAX"
    std::string get_super_user() const;                    // super_user
    std::string get_uri_prefix() const;                    // uri_prefix, lower-cased
    unsigned int get_session_timeout() const;              // session_timeout, 180
    bool get_statistics_mode() const;                      // statistics_mode, true
    unsigned int get_max_user_count() const;               // max_user_count, 9
    bool get_bypass_authentication() const;                // bypassAuthentication, false
    unsigned int getInstallationType() const;              // installation_type, 0
    unsigned int getRepositoryCacheMode() const;           // repository_cache_mode, 0
    // bypassAuthentication on a stand-alone installation (installation_type
    // 1): every request is then served without a session check.
    bool authenticationBypassed() const;

    // Events and monitor.
    unsigned int get_event_max_response_time() const;      // max_event_response_time, 55
    unsigned int get_event_grouping_time_gap() const;      // event_grouping_time_gap, 1
    unsigned int get_event_queue_size_threshold() const;   // event_queue_size_threshold, 2048
    unsigned int get_max_events_client_handle() const;     // max_events_client_handle, 30
    unsigned int get_max_events_retrievable() const;       // max_events_retrieve_count, 30
    unsigned int get_max_events_downloadable() const;      // max_events_download_count, 300
    unsigned int get_monitorlog_level() const;             // monitor_log_level, 1
    unsigned int getUserOptionToRetrieveEventList() const; // retrieve_range_of_events_since, 0
    unsigned int getVolatileDataUpdateTime() const;        // volatile_data_update_interval, 300
    unsigned int get_perf_polling_duration() const;        // perf_duration, 15
    unsigned int getDriveLocateTimeInterval() const;       // drives_locate_interval, 300

    // LDAP, addresses, discovery.
    bool getLDAPMode() const;                           // ldap_mode, false
    std::string getLDAPServer() const;                  // ldap_server, ""
    std::string getLDAPProtocolVersion() const;         // ldap_protocol_version, "v3"
    std::string getLDAPBindingMode() const;             // ldap_binding, "BASIC"
    std::string getLDAPDNDetails() const;               // dn_details, ""
    unsigned long getLDAPPortNumber() const;            // ldap_port_number, 389
    bool getLDAPAccessMode() const;                     // readOnly, true
    std::string getNATDetails() const;                  // nat_ipv4_ipv6, ""
    std::string getPrivateIPRangeDetails() const;       // private_ip_range, "10,169"
    unsigned int get_enable_multicast() const;          // enable_multicast, 0
    unsigned int get_slp_find_service_interval() const; // slp_find_service_interval, 60
    unsigned int getIPChangePollingInterval() const;    // ip_polling_interval, 60
    // localHostDomain, "": a discovered server whose first address holds
    // this text is the local one; empty matches nothing.
    std::string getLocalHostDomain() const;
    // slp_interface, "": the interface name or IPv4 address that discovery
    // listens and sends multicast on; empty: every interface.
    std::string getSlpInterface() const;
    // managed_server_list_key and managed_server_list_iv: the texts whose
    // leading bytes are the key and IV of the managed-server list files.
    // Fixed defaults; an installation should set its own. Never logged.
    std::string getManagedServerListKey() const;
    std::string getManagedServerListIv() const;
    // Whether the leading `keyBytes` bytes of managed_server_list_key (the
    // ones a cipher with keys of that length takes) are those of its fixed
    // default, which every copy of the sources holds.
    bool isBuiltInManagedServerListKey(std::size_t keyBytes) const;
    // cim_trust_store, "": the PEM file of the CAs that VMware hosts' CIM
    // servers' certificates are verified against; empty: the system's store.
    std::string getCimTrustStore() const;

    // Linux logons and LDAP.
    std::string getAdminGroup() const;       // admin_group, "sudo"
    std::string getLDAPAdminGroupDN() const; // ldap_admin_group_dn, "" (derived from the bind DN)
    bool getLDAPAllowCleartext() const;      // ldap_allow_cleartext, false
    // vendor_domain, "": server ids holding this text are refused for
    // sessions that are not agent sessions; empty turns the test off.
    std::string getVendorDomain() const;
    // tls_trust_store, "": the CA file that TLS peers are verified against (the system's store when empty).
    std::string getTlsTrustStore() const;
    unsigned int getSmtpFinalReplyTimeout() const; // smtp_final_reply_timeout, 30 (seconds)
    bool getSmtpAllowPlainAuthentication() const;  // smtp_allow_plain_authentication, false

    // Logging (read by the logger; these log no entry).
    unsigned int get_log_level() const;           // log_level, 2
    unsigned int get_log_file_cache_mode() const; // log_cache_mode, 1
    unsigned int get_log_file_count() const;      // log_file_count, 4
    unsigned int get_log_file_size_in_mb() const; // log_file_size, 25

    // Paths: home-based when the install home is known.
    std::string get_log_file_loc() const;              // <home>/Logs/orvik.txt
    std::string getPluginPath() const;                 // <home>/plugins/
    std::string getLocalePath() const;                 // <home>/conf/languages/
    std::string get_monitorlog_filepath() const;       // <home>/conf/monitor/logs/
    std::string getManagedServerPath() const;          // <home>/bin/managedservers/
    std::string get_alert_config_file() const;         // <home>/conf/monitor/config-current.json
    std::string get_default_alert_config_file() const; // <home>/conf/monitor/config-default.json
    std::string get_event_code_loc() const;            // <home>/conf/monitor/eventcode.ini
    std::string get_event_spec_loc() const;            // <home>/conf/languages/en-US/bk_events_spec.ini
    std::string get_event_spec_loc(const std::string& locale) const;
    std::string get_alert_param_loc() const; // <home>/conf/languages/en-US/alertparam.ini
    std::string get_alert_param_loc(const std::string& locale) const;
    std::string getHealthSpecFile() const; // <home>/conf/languages/en-US/healthspec.json
    std::string getHealthSpecFile(const std::string& locale) const;
    std::string get_alert_spec_file() const; // <home>/conf/languages/en-US/alertspec.json
    std::string get_alert_spec_file(const std::string& locale) const;

    // FW_DIR as stored; the install home is not used here. The default
    // "/server/upload_files" is the folder that the firmware files resolve
    // below the install home (plugins/support/FirmwareFiles.h), so an
    // installation without the key never stores uploads outside its home.
    std::string get_firmware_file_loc() const;
    // Replaces FW_DIR in memory (not in the file), also when the file had
    // none (the start's rewrite writes the default there).
    void set_firmware_file_loc(std::string& folder) const;
    // upload_retention (seconds), 86400: how long an uploaded firmware image
    // that was not flashed is kept (plugins/support/UploadRecords.h).
    unsigned int get_upload_retention() const;

    // Rewrites the configuration file (install home + `relativePath`, or ".."
    // + `relativePath` when the home is unknown) from the values in effect:
    // the fixed blocks, then every key of the file that no block writes. A
    // symbolic link to a regular file stays a link: the file it leads to is
    // rewritten, through a new file in that file's folder. Throws
    // utils::AppException "Cann't create configuration file <path>", also
    // when the path holds anything but a regular file or such a link
    // (unusableFile), which is then left as it is.
    void generate_config_file(const std::string& relativePath) const;

    // The path the configuration was read from: the file itself, or the
    // regular file a symbolic link at the configured path leads to.
    std::string getConfigurationFile() const;

    // Why the configuration file cannot serve at all: something other than
    // a missing file, a regular file within its bound or a link to one (a
    // folder, a FIFO, a device, a link to nothing or to a device, a file too
    // large, one that cannot be read); "" when it can. The server stops on
    // it rather than rewrite the file with defaults.
    std::string unusableFile() const;

    // What is wrong with the configuration file, in words for the log: that
    // it cannot be read (a folder, a link to nothing, no permission) or
    // which of the keys the rewrite writes it lacks (a truncated file); ""
    // when nothing is, and for a missing file (a new installation has none).
    std::string fileProblem() const;
    // Logs the file's problem, if any, as an error: once per process, and
    // before the program rewrites the file, by the program that will.
    void reportFileProblem() const;

protected:
    Preferences();
    // Reads the given file instead of the install home's (tests derive from
    // the class to read a file of their own).
    explicit Preferences(const std::string& configurationFile);
    virtual ~Preferences();

private:
    void logEntry(PreferenceId id) const;
    // The stored value; false when the file has no such key.
    bool lookup(PreferenceId id, std::string& value) const;
    std::string text(PreferenceId id) const;
    unsigned int number(PreferenceId id) const;
    bool flag(PreferenceId id) const;
    std::string path(PreferenceId id) const;
    std::string localePath(PreferenceId id, const std::string& locale) const;
    // The value a generated line carries.
    std::string fileValue(PreferenceId id) const;

    std::unique_ptr<utils::KeyValueParser> m_parser;
    mutable std::mutex m_firmwareMutex;
};

} // namespace utils

// The launcher and the programs around it name the settings from their own namespace.
namespace launcher {
using utils::Preferences;
}
