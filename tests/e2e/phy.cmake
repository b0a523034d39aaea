# End-to-end tests of the PHYs, connectors, PCIe lanes and the physical-devices
# summary: the real program behind nginx over a simulated controller with
# lanes, tape and CD-ROM drives, partnered enclosures and a backplane.
orvik_e2e_test(PhyE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhyE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(PhyE2ETests
  ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures
  ORVIK_E2E_SIM_CTL $<TARGET_FILE:DrovexSimCtl>)
add_dependencies(PhyE2ETests DrovexSimCtl)
