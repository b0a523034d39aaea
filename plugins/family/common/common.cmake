# What the configuration services of every family share: reading drive
# documents, span tables, drive classification, the disk groups of the
# mixing cases and the size split; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDocumentRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RaidLevelEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpanTables.cpp
)
