# The virtual-drive operations plugin: the operations of one virtual drive,
# their descriptors and progress; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConsistencyCheckOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerVirtualDriveOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeleteOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperationBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EraseOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpansionOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpansionStart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HideOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InitializationOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeptReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocateOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModifyOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationsList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedVirtualDriveOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TorvaneOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveOperationBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveOperationsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveOperationsPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivePredicates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveProgress.cpp
)
