# The firmware upload (handlers, the front's upload step) and the FW-FLASH
# descriptor with its image headers.
orvik_test(FirmwareUploadTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FirmwareRequests.cpp ${CMAKE_CURRENT_LIST_DIR}/FirmwareUploadTest.cpp
  LIBS Hubrex HttpTestSupport)
