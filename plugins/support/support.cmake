# The shared mechanisms of the REST handlers: the failure catalogue, path
# values, the command table of a request, child requests and document
# values; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BodyContract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DescriptorOffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BodyRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltMember.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChildRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigDataView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerConfigLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElementUri.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureListWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EscapedAnswer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirmwareImageFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JoinedText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoginCredentials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MissingController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PathValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PriorPathChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationsByElementKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepositoryBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadRecords.cpp
)
