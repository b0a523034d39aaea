# The PHYs, connectors and PCIe lanes of a controller and its physical
# devices; their summary and records are in plugins/model; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConnectorDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LaneDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyConnectorsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyConnectorsPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyLinkSpeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalDevicesPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalDevicesPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedBodies.cpp
)
