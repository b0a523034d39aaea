# Uploaded controller firmware images: their registration, the UPLOAD-FILE
# and FW-FLASH operation descriptors; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileExtension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareFlashInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareImageHeaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwarePlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwarePluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedFlashOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadConfinement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadedFiles.cpp
)
