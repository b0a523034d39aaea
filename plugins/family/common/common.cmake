# What the controller families share: the controller-document request, the
# command-table access and document sections of the BK and GX lines, the
# GX-line configuration service and document (with its image components and
# storage summary), the GX virtual-drive settings profile, and for the
# configuration services of every family reading drive documents, span
# tables, drive classification, the disk groups of the mixing cases and the
# size split; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BKDocumentContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandTableAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDocumentRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3CountsSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3DocumentValue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3FirmwareSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3IdentitySection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3SettingsLinksSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3StorageCounts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXConfigurationOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXConfigurationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXConfigurationServiceRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXLineDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXLineDocumentRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXLineImageComponents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXLineStorageSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXRaidLevels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXVirtualDriveSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthInterfacesSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RaidLevelEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpanTables.cpp
)
