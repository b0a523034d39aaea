# The ZQ family plugin: its REST table, proxy, the controller document (the
# GX-line document of plugins/family/gx2), the configuration-service routing
# and the diagnostic document; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZQFamilyBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginZQ.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginZQProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZQConfigurationRouting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZQDiagnosticDocument.cpp
)
