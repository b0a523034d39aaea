# The virtual-drive plugins; the handler steps they share with the
# drive-group plugins are in plugins/model; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AssociatedDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveDocumentCopy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupVirtualDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignVirtualDrive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignVirtualDriveBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeHoleCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeHoles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemberDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullListDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullVirtualDriveList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyDriveDetail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyLogicalDriveResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyVirtualDriveLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDrivePlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDrivePluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDrivesPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDrivesPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveVocabulary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveArithmetic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveListBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveOperationsList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivePropertyChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveUpdate.cpp
)
