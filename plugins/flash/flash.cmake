# The flash utilization of a controller (the legacy drive-group resources it
# reads are the drive-group plugins'); part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilizationBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashUtilsPluginProxy.cpp
)
