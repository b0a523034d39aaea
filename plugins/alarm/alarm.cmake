# The controller's alarm and its STATE-CHANGE operation; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlarmOperationDescriptors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlarmPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlarmPluginProxy.cpp
)
