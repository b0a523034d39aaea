# The GX2 family plugin: its REST table, proxy, the GX2 configuration
# service and the flash utilization (the GX-line document, its image
# components and storage summary are in plugins/family/common, which the ZQ
# plugin shares); part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GX2FamilyBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGX2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGX2Proxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX2ConfigurationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX2FlashUtilization.cpp
)
