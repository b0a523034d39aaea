/*
 * Assembles the table of command entry points and controls when callers can get it.
 * initRepositoryHelper() builds the status code map, initialises the repository and returns the
 * table, or null on failure; it does not publish anything itself. publishCommandTable() stores a
 * table pointer in an atomic that publishedCommandTable() reads, so other threads see either null
 * or the pointer last stored. The table itself is constant and shared by all callers.
 */
#include "repository/commands/CommandTable.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "repository/commands/Entries.h"
#include "repository/commands/StatusCodeTable.h"
#include "utils/Logger.h"

#include "controllerlib/LibStatus.h"

#include <atomic>

namespace repository::commands {

// Positions that hold no command keep the later positions in place.
int reserved19()
{
    // The number in the name is the zero-based position in the table: getControllerMFCMFG is 18,
    // this one 19 and getControllerLockKey 20.
    return drovex::kStatusNotSupported;
}
// Positions 21 to 26 are a run of six. Without them getSASConnectors would slide from position 27
// to 21, and a caller using that field would reach another command.
int reserved21()
{
    return drovex::kStatusNotSupported;
}
int reserved22()
{
    return drovex::kStatusNotSupported;
}
int reserved23()
{
    return drovex::kStatusNotSupported;
}
int reserved24()
{
    return drovex::kStatusNotSupported;
}
int reserved25()
{
    return drovex::kStatusNotSupported;
}
int reserved26()
{
    return drovex::kStatusNotSupported;
}

// Returns a reference to a single table, so its address is the same on every call and can be kept
// and compared.
const _COMMAND_HELPER_INFO& commandTable()
{
    // The initialisers are matched to the members of _COMMAND_HELPER_INFO by position, not by
    // name. A new command must stand at the place of its member, and a dropped one needs a
    // placeholder like the reserved functions. Where neighbouring members have the same type, the
    // compiler does not notice a swap. As a local static the table is set up once, even if several
    // threads make the first call together.
    static const _COMMAND_HELPER_INFO table = {
        getControllersList,
        getControllerGenName,
        getControllerInfo,
        getControllerProp,
        modifyControllerProp,
        getControllerTime,
        setControllerTime,
        getControllerPersonalityInfo,
        testAlarm,
        silenceAlarm,
        enableAlarm,
        disableAlarm,
        getAlarmState,
        getPCIInfo,
        getControllerPCIOEMInfo,
        getControllerBIOSData,
        getMfcDefaults,
        getMfcMfg2,
        getControllerMFCMFG,
        reserved19,
        getControllerLockKey,
        reserved21,
        reserved22,
        reserved23,
        reserved24,
        reserved25,
        reserved26,
        getSASConnectors,
        getSasPhyList,
        getSasConfigMuxModeList,
        getControllerPhyConnectionsInfo,
        setControllerPhyLinkSpeed,
        getPatrolReadProperties,
        getPatrolReadPropertiesEXT,
        getPatrolReadStatus,
        getControllerPatrolReadStatusInfo,
        setPatrolReadProperties,
        setPatrolReadPropertiesEXT,
        startPatrolReadOperation,
        stopPatrolReadOperation,
        getCCScheduleProperties,
        getCCSchedulePropertiesEXT,
        setCCScheduleProperties,
        setCCSchedulePropertiesEXT,
        getCCScheduleStatus,
        flashFirmware,
        flashFirmwareUsingDCMD,
        resetController,
        enablePerfInfo,
        getKeyIDForDevice,
        getControllerSuggestedScurityKey,
        createKeyController,
        changeKeyController,
        authenticateKeyController,
        deleteKeyController,
        getPinnedCacheList,
        discardPinnedCache,
        getControllerAutoConfig,
        setControllerPersonalityInfo,
        getControllerProfileInfo,
        setControllerBehaviorMode,
        getControllerPersonalityModeSupportedParams,
        setControllerProfileInfo,
        getPhysicalDevicesList,
        freePhysicalDevicesList,
        getPhysicalDeviceInfo,
        getPhysicalDeviceProgress,
        getPhysicalDeviceSerialNumber,
        getPhysicalDeviceTemperature,
        getPdSMARTInfo,
        makeGlobalHotSpare,
        makeDedicatedHotSpare,
        removeHotSpare,
        secureJBOD,
        setPDState,
        checkPhysicalDeviceIdEx,
        checkPhysicalDeviceId,
        startPhysicalDeviceLocate,
        stopPhysicalDeviceLocate,
        preparePhysicalDeviceRemoval,
        undoPhysicalDeviceRemoval,
        startPDClear,
        stopPDClear,
        startRebuild,
        stopRebuild,
        pauseRebuild,
        resumeRebuild,
        startCopyback,
        stopCopyback,
        pauseCopyback,
        resumeCopyback,
        startPhysicalDeviceErase,
        stopPhysicalDeviceErase,
        startPhysicalDeviceEraseReprovision,
        startPhysicalDeviceEraseRecovery,
        suspendPatrolReadOperation,
        resumePatrolReadOperation,
        formatPD,
        convertPDToEPD,
        getPDDistributionForPD,
        getLogicalDriveList,
        getLogicalDriveInfo,
        getLogicalDriveProgress,
        deleteLogicalDrive,
        getLDDistribution,
        getLDDistributionForLD,
        getPartitionInfo,
        getLDQueryList,
        freeLDQueryList,
        getLDsofPD,
        startLogicalDeviceErase,
        stopLogicalDeviceErase,
        startLogicalDriveLocate,
        stopLogicalDriveLocate,
        startLogicalDriveConsistencyCheck,
        stopLogicalDriveConsistencyCheck,
        pauseLogicalDriveConsistencyCheck,
        resumeLogicalDriveConsistencyCheck,
        startLogicalDriveInitialization,
        stopLogicalDriveInitialization,
        modifyLogicalDriveSettings,
        setLogicalDriveProperties,
        removeBlockedAccess,
        secureJBODDriveGroup,
        formatLD,
        getLdAllVfMap,
        getCacheDetails,
        getSSCDLDs,
        setSSCDLDs,
        freeSSCDLDs,
        disableProtection,
        setTransportReady,
        clearTransportReady,
        setVirtualDriveHidden,
        clearVirtualDriveHidden,
        getEnclosureList,
        getEnclosureListExt,
        freeEnclosureListExt,
        getEnclosureStatus,
        getEnclosureStatusExt,
        getBBUStatus,
        getBBUCapacity,
        getBBUDesignInfo,
        startBBULearn,
        getBBUProperties,
        setBBUProperties,
        setBBUSleep,
        getBBUModes,
        freeBBUModes,
        getBBUVpdInfo,
        getBBUTtyState,
        getConfigurationData,
        freeConfigurationData,
        addConfigurationData,
        getConfigurationAllowedOptions,
        clearConfiguration,
        scanForeignConfig,
        importForeignConfiguration,
        readConfigAfterImport,
        freeConfigAfterImport,
        clearForeignConfiguration,
        performReconstruction,
        getEventInfo,
        getEventList,
        freeEventList,
        readTTYLogInfo,
        clearTTYLogInfo,
        ctrlEventClear,
        emptyEntry,
        getErrorDesc,
        getRepositoryVersion,
        getQDVersion,
        getDriverVersion,
        registerEvtCallback,
        unRegisterEventCallBack,
        getDDInfo,
        getSSDInfo,
        cleanUp,
        loadServer,
        unLoadServer,
        updateFrequentUsedData,
        updateVolatileData,
        getOpCodeUpdateCounter,
        setRepositoryCacheMode,
        getLaneConnections,
        getLinkConfig,
        setLaneSpeed,
        getCacheVersion,
    };
    return table;
}

// Returns the table only after the repository has initialised, so a non-null result also tells the
// caller that initialisation succeeded. The caller passes the pointer on to publishCommandTable()
// if others are to find it.
const _COMMAND_HELPER_INFO* initRepositoryHelper()
{
    LOG_FUNCTION_ENTRY();
    // Runs before initialise() and does not depend on its result, so the map has been built even
    // when this function returns null.
    buildStatusCodeMap();
    const int status = Repository::instance().initialise();
    if (status != STATUS_SUCCESS) {
        utils::formatted_log_t(utils::ERROR, "Repository initialization failed: %1%") % status;
        // The status is only logged; the caller learns no more than that initialisation failed.
        return nullptr;
    }
    return &commandTable();
}

namespace {

// Null until the first publishCommandTable(). The constant initialiser sets it before any dynamic
// initialisation runs, so an early reader gets null rather than an indeterminate value.
std::atomic<const _COMMAND_HELPER_INFO*> g_published{nullptr};

} // namespace

// May return null, before the first publication or after null was published, so the caller has to
// check the result before calling through it.
const _COMMAND_HELPER_INFO* publishedCommandTable()
{
    return g_published.load();
}

// Accepts null, which withdraws the table from later readers. A thread that loaded the pointer
// earlier keeps it, so withdrawing does not stop calls already under way or wait for them.
void publishCommandTable(const _COMMAND_HELPER_INFO* table)
{
    // The default sequentially consistent store pairs with the load above: a thread that sees the
    // pointer also sees whatever the publishing thread wrote before it, including the results of
    // initialisation.
    g_published.store(table);
}

// Goes straight to the Repository instance, not through the table, so it can be called whether or
// not a table has been published.
void setInstallationTypeInRepository(uint8_t installationType)
{
    Repository::instance().setInstallationType(installationType);
}

} // namespace repository::commands
