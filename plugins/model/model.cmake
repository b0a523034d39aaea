# The storage model that the resource families share: configuration records
# and their writer, array extents and RAID arithmetic, drive-group numbering,
# listing and reads, drive, enclosure, phy and energy-pack records and
# documents, the spare documents, the settings profiles, the health-spec reader and the controller
# health with its rules, findings and issues, the handler steps
# and document paths, the operation descriptors; part of libHubrex. It
# includes nothing of the resource families.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlertArgumentFormatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayExtents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayHelperScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AvailableTargetIds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigSettingsProfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerFamilyAnswers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerHealth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControllerReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveEnclosure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreationElementKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCreationRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupHealth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupNumbering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupVirtualDriveList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveHealth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveListAnswer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveLocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveRecordMemo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSmart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveVocabulary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureInventory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureListEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnergyPackDecoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnergyPackDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnergyPackReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeHoleRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceResource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeHoleTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreeSpaceReference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HandlerSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthFindings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthIssue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthSpec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthSpecCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthSpecHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthUri.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostFacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InProcessTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListedDisks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListedDriveGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListedEnclosures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyDriveReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveMembers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicalDriveTargets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaintenancePredicates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewDriveGroupSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperatingSystemDriveCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperationTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhyRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RaidUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleExclusions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpareConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpareDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDrivePropertyMapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualDriveReads.cpp
)
