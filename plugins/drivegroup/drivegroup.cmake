# The drive-group plugin (one drive group, its configuration service and free
# spaces) and the drive-groups plugin (the drive-group list); the array scan
# and the RAID arithmetic they read are in plugins/model; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupHelperProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupConfigurationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCreationBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupMemberLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupSecurityOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupsPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemberDocuments.cpp
)
