#pragma once

// Every configuration key with its kind, built-in default and the name its
// getter logs at entry: the one place that lists them.

#include <cstddef>

namespace utils {

enum class PreferenceId : int {
    ListeningPort,
    ListeningPortBacklog,
    ListeningAddress,
    ListeningSocket,
    ListeningSocketGroup,
    ServerPort,
    ClientPort,
    RequestMaxThreadCount,
    RequestQueueLength,
    RequestQueueWait,
    BatchMaxRequests,
    BatchMaxBodySize,
    BatchMaxAnswerSize,
    AuthMode,
    Domain,
    SuperUser,
    UriPrefix,
    SessionTimeout,
    StatisticsMode,
    MaxUserCount,
    BypassAuthentication,
    InstallationType,
    RepositoryCacheMode,
    MaxEventResponseTime,
    EventGroupingTimeGap,
    EventQueueSizeThreshold,
    MaxEventsClientHandle,
    MaxEventsRetrieveCount,
    MaxEventsDownloadCount,
    MonitorLogLevel,
    RetrieveRangeOfEventsSince,
    VolatileDataUpdateInterval,
    PerfDuration,
    DrivesLocateInterval,
    LdapMode,
    LdapServer,
    LdapProtocolVersion,
    LdapBinding,
    DnDetails,
    LdapPortNumber,
    ReadOnly,
    NatDetails,
    PrivateIpRange,
    EnableMulticast,
    SlpFindServiceInterval,
    IpPollingInterval,
    LocalHostDomain,
    SlpInterface,
    ManagedServerListKey,
    ManagedServerListIv,
    CimTrustStore,
    AdminGroup,
    LdapAdminGroupDn,
    LdapAllowCleartext,
    VendorDomain,
    TlsTrustStore,
    SmtpFinalReplyTimeout,
    SmtpAllowPlainAuthentication,
    LogLevel,
    LogCacheMode,
    LogFileCount,
    LogFileSize,
    LogFile,
    PluginPath,
    LocalePath,
    MonitorLogPath,
    ManagedServerPath,
    AlertConfigCurrent,
    AlertConfigDefault,
    EventCode,
    EventSpec,
    AlertParam,
    HealthSpec,
    AlertSpec,
    FirmwareDir,
    UploadRetention,
    Count
};

enum class PreferenceKind {
    Text,      // returned as stored
    LowerText, // returned lower-cased
    LineText,  // everything after the first "=" (values that hold "=", such as DNs)
    Number,    // atoi, as unsigned
    Flag,      // "true" or "1", any case
    Path       // install home + sub-path, else the key, else the default
};

struct PreferenceSpec {
    PreferenceId id;
    const char* key; // nullptr: no key of its own
    PreferenceKind kind;
    const char* defaultValue;
    const char* entryName; // logged at function entry; nullptr: none
    // Paths only.
    const char* homeSubPath;     // appended to the install home
    const char* localeFile;      // locale form: "/conf/languages/" + locale + this
    const char* homeMessage;     // logged when the home is unknown; nullptr: none
    const char* fallbackMessage; // logged when the key is missing too; nullptr: none
};

const PreferenceSpec& preferenceSpec(PreferenceId id);

} // namespace utils
