# The controller resources: the generic controller plugin and the controllers
# plugin; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerConfigurationClear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerConfigurationSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDiagnosticBundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerFamilies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerOperationsAggregate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllersPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllersPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDiagnosticBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerControllerListBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerReport.cpp
)
