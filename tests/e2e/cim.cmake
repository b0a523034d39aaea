# A VMware host in the private network for the server under test to take on
# (support/E2ECimHost.h): the CIM server fixture running its commands on a
# simulator, announced by an SLP peer.
add_library(OrvikE2ECimHost STATIC ${CMAKE_CURRENT_LIST_DIR}/support/E2ECimHost.cpp)
target_link_libraries(OrvikE2ECimHost PUBLIC OrvikE2ESupport OrvikCimTestSupport)
orvik_test_paths(OrvikE2ECimHost
  ORVIK_E2E_CIM_HOST_SIMULATOR $<TARGET_FILE:DrovexSim>
  ORVIK_E2E_CIM_HOST_OSTREL $<TARGET_FILE:Ostrel>
  ORVIK_E2E_CIM_HOST_PELORIN $<TARGET_FILE:Pelorin>
  ORVIK_E2E_CIM_HOST_GATEWAY $<TARGET_FILE:Gateway>)
add_dependencies(OrvikE2ECimHost Pelorin Gateway Ostrel)

# The login of a VMware host's user in a gateway installation: the SLP peer
# announces the CIM server fixture as a VMware host in a private network
# namespace; the real program with the discovery and gateway libraries
# behind nginx.
orvik_e2e_test(CimLoginE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CimLoginE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikCimTestSupport)
orvik_test_paths(CimLoginE2ETests
  ORVIK_E2E_PELORIN_LIBRARY $<TARGET_FILE:Pelorin>
  ORVIK_E2E_GATEWAY_LIBRARY $<TARGET_FILE:Gateway>)
add_dependencies(CimLoginE2ETests Pelorin Gateway)

# A VMware host taken on through POST /loadIndirectAgent, served by the CIM
# command library against the fixture that runs its commands on a simulator.
orvik_e2e_test(CimHostE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CimHostE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR
  LIBS OrvikE2ECimHost OrvikPrivateNetwork)
orvik_test_paths(CimHostE2ETests
  ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>
  ORVIK_E2E_MONITOR_DEFAULTS ${CMAKE_SOURCE_DIR}/plugins/core/eventmonitoring/config-default.json)
add_dependencies(CimHostE2ETests Monitor)
