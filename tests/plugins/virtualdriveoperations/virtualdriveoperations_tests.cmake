# The virtual-drive operations: progress builders and descriptor pieces.
orvik_test(VirtualDriveOperationsTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveProgressTest.cpp
  LIBS Hubrex)
