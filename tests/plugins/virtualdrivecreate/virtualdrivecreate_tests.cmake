# The checks of a virtual-drive creation request before the controller is asked.
orvik_test(VirtualDrivesCreatePluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CreationRequestChecksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimpleCreationRequestTest.cpp
  LIBS Hubrex)
