# The controller's energy-pack plugin: its handlers, LEARN descriptors and
# learn operations; the energy-pack document and record decoders, which the
# controller health shares, are in plugins/model; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginLearn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LearnRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedEnergyPackOperations.cpp
)
