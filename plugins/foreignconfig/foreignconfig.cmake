# The foreign-configuration plugin: scan, import and clear of a controller's
# foreign configurations; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigLegacy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignDriveEntry.cpp
)
