# The flash utilization of a controller and the legacy drive-group resources
# it reads; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilsPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyDriveGroupsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyDriveGroupsPluginProxy.cpp
)
