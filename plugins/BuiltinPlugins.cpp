// The built-in plugins of libHubrex and the order they register in. This file
// hands their registration to the plugin manager while libHubrex loads; the
// manager runs it once, right after it is built on first use, not while the
// library loads: nothing may log before main, or the log would read the
// configuration before the program (or a test) has chosen the install home.
#include "plugins/alarm/AlarmPluginProxy.h"
#include "plugins/auth/AuthenticationPluginProxy.h"
#include "plugins/auth/AuthenticatorRegistration.h"
#include "plugins/auth/DomainAuthenticator.h"
#include "plugins/auth/HostAuthenticator.h"
#include "plugins/auth/LDAPAuthenticator.h"
#include "plugins/batch/BatchPluginProxy.h"
#include "plugins/controller/ControllerDiagnosticBuilder.h"
#include "plugins/controller/ControllerPluginProxy.h"
#include "plugins/controller/ControllersPluginProxy.h"
#include "plugins/controller/ServerControllerListBuilder.h"
#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"
#include "plugins/drivegroup/DriveGroupHelperProxy.h"
#include "plugins/drivegroup/DriveGroupPluginProxy.h"
#include "plugins/drivegroup/DriveGroupsPluginProxy.h"
#include "plugins/drivegroupoperations/DriveGroupOperationPluginProxy.h"
#include "plugins/enclosure/EnclosurePluginProxy.h"
#include "plugins/enclosure/EnclosuresPluginProxy.h"
#include "plugins/energypack/BatteryPluginProxy.h"
#include "plugins/event/EventHandlerPluginProxy.h"
#include "plugins/family/bk/ControllerPluginBKProxy.h"
#include "plugins/family/bk/ControllerPluginPZKProxy.h"
#include "plugins/family/gx2/ControllerPluginGX2Proxy.h"
#include "plugins/family/gx3/ControllerPluginGXProxy.h"
#include "plugins/family/zq/ControllerPluginZQProxy.h"
#include "plugins/firmware/FirmwarePluginProxy.h"
#include "plugins/flash/FlashUtilsPluginProxy.h"
#include "plugins/foreignconfig/ForeignConfigPluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/health/HealthStatusPluginNewProxy.h"
#include "plugins/logicaldrive/LogicalDrivePluginProxy.h"
#include "plugins/logicaldrive/LogicalDrivesPluginProxy.h"
#include "plugins/phy/PhyConnectorsPluginProxy.h"
#include "plugins/phy/PhysicalDevicesPluginProxy.h"
#include "plugins/physicaldisk/PhysicalDiskPluginProxy.h"
#include "plugins/physicaldisk/PhysicalDisksPluginProxy.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/physicaldisk/SparesPluginProxy.h"
#include "plugins/server/LegacyPathsPluginProxy.h"
#include "plugins/server/ServerInternalPluginProxy.h"
#include "plugins/server/ServerPluginProxy.h"
#include "plugins/server/ServerSummaryPluginProxy.h"
#include "plugins/server/VersionsPluginProxy.h"
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePluginProxy.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPluginProxy.h"

namespace plugins {

namespace {

void registerBuiltinPlugins()
{
    // One function-local registration per built-in plugin, in this order
    // (which decides the plugin that keeps a REST API that two of them
    // register with equal versions); a plugin's line is added here when the
    // plugin is written, e.g.
    //     static PluginRegistration<AlarmPluginProxy> alarm;
    static PluginRegistration<AuthenticationPluginProxy> authentication;
    static PluginRegistration<BatchPluginProxy> batch;
    static PluginRegistration<ControllerPluginProxy> controller;
    static PluginRegistration<ControllerPluginBKProxy> controllerBK;
    static PluginRegistration<ControllerPluginPZKProxy> controllerPZK;
    static PluginRegistration<ControllerPluginGXProxy> controllerGX;
    static PluginRegistration<ControllerPluginGX2Proxy> controllerGX2;
    static PluginRegistration<ControllerPluginZQProxy> controllerZQ;
    static PluginRegistration<ControllersPluginProxy> controllers;
    static PluginRegistration<PhyConnectorsPluginProxy> phyConnectors;
    static PluginRegistration<PhysicalDevicesPluginProxy> physicalDevices;
    static PluginRegistration<AlarmPluginProxy> alarm;
    static PluginRegistration<BatteryPluginProxy> battery;
    static PluginRegistration<DriveGroupHelperProxy> driveGroupHelper;
    static PluginRegistration<ForeignConfigPluginProxy> foreignConfig;
    static PluginRegistration<HealthStatusPluginNewProxy> healthStatus;
    static PluginRegistration<ServerInternalPluginProxy> serverInternal;
    static PluginRegistration<ServerPluginProxy> server;
    static PluginRegistration<ServerSummaryPluginProxy> serverSummary(
        SummaryBuilders{&controller::answerServerControllerList});
    static PluginRegistration<VersionsPluginProxy> versions;
    static PluginRegistration<PhysicalDiskPluginProxy> physicalDisk;
    static PluginRegistration<PhysicalDisksPluginProxy> physicalDisks;
    static PluginRegistration<SparesPluginProxy> spares;
    static PluginRegistration<EnclosurePluginProxy> enclosure;
    static PluginRegistration<EnclosuresPluginProxy> enclosures;
    static PluginRegistration<FlashUtilsPluginProxy> flashUtils;
    static PluginRegistration<FirmwarePluginProxy> firmware;
    static PluginRegistration<DriveGroupPluginProxy> driveGroup;
    static PluginRegistration<DriveGroupOperationPluginProxy> driveGroupOperation;
    static PluginRegistration<DriveGroupsPluginProxy> driveGroups;
    static PluginRegistration<EventHandlerPluginProxy> eventHandler;
    // The drive family includes the virtual-drive family's builders, so the
    // latter takes the drive family's source of recommended operations here.
    static const VirtualDriveBuilders virtualDriveBuilders{&physicaldisk::recommendedGroupOperations};
    static PluginRegistration<LogicalDrivePluginProxy> logicalDrive(virtualDriveBuilders);
    static PluginRegistration<LogicalDrivesPluginProxy> logicalDrives(virtualDriveBuilders);
    // The controller family reaches the controller report's family; the
    // report takes the controller's diagnostic document from here.
    static const ControllerOperationsBuilders controllerOperationsBuilders = [] {
        ControllerOperationsBuilders builders;
        builders.diagnostic = &controller::answerControllerDiagnostic;
        return builders;
    }();
    static PluginRegistration<ControllerOperationsPluginProxy> controllerOperations(
        controllerOperationsBuilders);
    static PluginRegistration<VirtualDriveOperationsPluginProxy> virtualDriveOperations;
    static PluginRegistration<VirtualDrivesCreatePluginProxy> virtualDrivesCreate;
    static PluginRegistration<LegacyPathsPluginProxy> legacyPaths;
    static AuthenticatorRegistration<DomainAuthenticator> domainAuthenticator;
    static AuthenticatorRegistration<HostAuthenticator> hostAuthenticator;
    static AuthenticatorRegistration<LDAPAuthenticator> ldapAuthenticator;
}

const bool handedOver = (addFirstUseRegistration(&registerBuiltinPlugins), true);

} // namespace

} // namespace plugins
