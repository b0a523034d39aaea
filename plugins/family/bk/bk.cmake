# The Brimlok family plugin: the controller document and its sections, the
# controller settings (clock, properties, SSD-cache drives, firmware flash),
# the flash-cache variant (PZK) plugin, the proxies and their REST tables;
# part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BKFamilyBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BKWriteBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BKControllerKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CacheableLogicalDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigAllowedConfigurations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigDriveFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigDriveGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigRaidLevels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigServiceCommandAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigSpanRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationServiceDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDiagnosticDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginBK.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginBKProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginPZK.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginPZKProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPropertiesChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPropertiesUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CountsSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiagnosticCapabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareFlash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareImageScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareLimitsSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HardwareSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IdentitySection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertiesSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PZKCacheUtilization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SchedulesLinksSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SSCDLdList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupportSection.cpp
)
