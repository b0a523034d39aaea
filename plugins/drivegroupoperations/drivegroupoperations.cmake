# The drive-group operation plugin: the operation descriptors of one drive
# group, their list and the actions behind them; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CandidateDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupOperationBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupOperationPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupOperationPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HideOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MigrationCriteria.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MigrationDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MigrationOffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MigrationStart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationsList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProtectionOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReconstructionProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReconstructionRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScanEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecurityDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpareTransportModes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransportReadyChange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransportReadyDescriptor.cpp
)
