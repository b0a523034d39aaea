# The health status resource: the health of a controller's elements and of
# the whole server; the controller health, its rules, findings and issues and
# the health-spec reader are in plugins/model; part of libHubrex.
target_sources(Hubrex PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConnectorHealth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthStatusPluginNew.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthStatusPluginNewProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecommendedHealthOperations.cpp
)

# The health-spec file of the shipped locale.
set(ORVIK_HEALTH_SPEC_FILE ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US/healthspec.json
    CACHE INTERNAL "the shipped health-spec file")
install(FILES ${ORVIK_HEALTH_SPEC_FILE} DESTINATION conf/languages/en-US)
