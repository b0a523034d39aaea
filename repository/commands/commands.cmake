# The command table and its entries, built into the repository core.
target_sources(RepositoryCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CommandTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationEventEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperationEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveReadEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureEnergyPackEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntrySupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveOperationEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveReadEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyPatrolReadEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecurityProfileEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServiceEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusCodeTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValidationMemo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Validators.cpp
)
