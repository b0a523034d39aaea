# The firmware upload (handlers, the front's upload step) and the FW-FLASH
# descriptor with its image headers.
orvik_test(FirmwareTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareRequests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareUploadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareFlashInfoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UploadRecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UploadIdsTest.cpp
  LIBS Hubrex HttpTestSupport)

# The same upload in an installation whose configuration has no FW_DIR line
# (a program of its own: the configuration is read once per process).
orvik_test(FirmwareDefaultFolderTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareRequests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareDefaultFolderTest.cpp
  LIBS Hubrex HttpTestSupport)
