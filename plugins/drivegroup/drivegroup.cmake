# The array scan (the array-helper document and its cache) and the RAID
# arithmetic of drive groups; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ArrayExtents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupHelperProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveMembers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RaidUtility.cpp
)
