# The controller's energy pack: its document, the record decoders, the LEARN
# descriptors and the learn operations; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginLearn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LearnRequest.cpp
)
