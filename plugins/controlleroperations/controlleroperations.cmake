# The controller operations plugin: the maintenance operations of a
# controller and the frame its handlers share; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BehaviorOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BehaviorSwitches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConsistencyCheckOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerOperationBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerModes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerOperationsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerOperationsPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModeVocabulary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NamedVirtualDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatrolReadOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PersonalityOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PinnedCacheOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedControllerOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecurityOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TorvaneOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TtyLogOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TtyLogReader.cpp
)
