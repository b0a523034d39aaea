# The enclosure document and the enclosures list of a controller; what it
# lists is decided in plugins/model; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureConnectionSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureDisksSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureDocumentContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureIdentitySection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureLocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosurePlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosurePluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosuresPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosuresPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureSensors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureStatusSection.cpp
)
