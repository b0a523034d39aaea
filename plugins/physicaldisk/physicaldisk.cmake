# The physical-drive plugin: one drive of a controller, its support
# information and the drive lists; the drive document is in plugins/model;
# part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDriveOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CopybackTargets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveClearOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveDescriptors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveLocateOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveRemovalOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSpareOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveEraseOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveInitializationOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperationsList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlobalSpareUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SparesPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SparesPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExposedDriveForward.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DedicatedSpareRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveCopybackOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperationBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperationReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveRebuildOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSecurityOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveStateChangeOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveStateOffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSupportInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExposedDrive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalDiskPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalDiskPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalDisksPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalDisksPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedDriveOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedGroupOperations.cpp
)
