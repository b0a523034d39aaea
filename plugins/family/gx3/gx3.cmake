# The GX3 family plugin: its REST table, proxy and the controller document;
# part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGX.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginGXProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GX3IdentitySection.cpp
)
