# Event delivery: the event queue, the registry of sessions registered for
# events, the long poll and the internal resources; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlertLocalization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventAnswer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventClientRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventHandlerPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventHandlerPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventLongPoll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventQ.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParkedPoll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PollAdmission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VORNEvent.cpp
)
# The alert texts of the en-US locale.
install(FILES
  ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US/alertspec.json
  ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US/alertparam.ini
  DESTINATION conf/languages/en-US)
