# The server's own resources: root API, API versions, addresses, operations,
# cluster, server documents, summary, versions, log level and the older paths
# of resources served elsewhere; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClusterFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveGroupCount.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyPathsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyPathsPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NicPairs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerCluster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerDetailDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerDocumentBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerDocumentParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerInternalPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerInternalPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerSummaryBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerSummaryPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerSummaryPluginProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VersionsPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VersionsPluginProxy.cpp
)
