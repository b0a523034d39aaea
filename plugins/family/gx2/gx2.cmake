# The GX2 family plugin: its REST table, proxy, the GX2 configuration
# service, the flash utilization, and the image components and storage
# summary of the GX-line document, which itself is in plugins/family/common
# (the ZQ plugin shares it); part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GX2FamilyBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGX2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGX2Proxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX2ConfigurationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX2FlashUtilization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXLineImageComponents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GXLineStorageSummary.cpp
)
