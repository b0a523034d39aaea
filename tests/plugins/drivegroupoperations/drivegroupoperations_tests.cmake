# The drive-group operations: migration criteria, candidate drives,
# reconstruction progress and the reconstruction record.
orvik_test(DriveGroupOperationTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CandidateDrivesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MigrationCriteriaTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReconstructionProgressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReconstructionRecordTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScanEntryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpareTransportModesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../drivegroup/ConfigBuilder.cpp
  LIBS Hubrex)
target_include_directories(DriveGroupOperationTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
