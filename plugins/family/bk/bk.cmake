# The Brimlok family plugin: the controller document and its sections, the
# proxy and its REST table; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BKControllerKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BKDocumentContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandTableAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDiagnosticDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginBK.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerPluginBKProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CountsSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiagnosticCapabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareLimitsSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HardwareSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthInterfacesSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IdentitySection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertiesSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SchedulesLinksSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupportSection.cpp
)
