# The virtual-drive creation plugin; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CreationBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreationRequestChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleCreationRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewDriveGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SsdCacheCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesCreatePlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivesCreatePluginProxy.cpp
)
