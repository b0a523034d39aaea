# The GX3 family plugin: its REST table, proxy and diagnostic document; its
# document sections and configuration service, which the GX2 line shares,
# are in plugins/family/common; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GX3FamilyBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGX.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGXProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3ConfigurationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3DiagnosticDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3DiagnosticRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3FirmwareFlash.cpp
)
