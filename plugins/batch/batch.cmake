# The batch plugin: several REST calls in one request; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatchPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRules.cpp
)
