# The virtual-drive operations: the rules of their actions, progress
# builders and descriptor pieces.
orvik_test(VirtualDriveOperationsTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OperationRulesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveProgressTest.cpp
  LIBS Hubrex)
