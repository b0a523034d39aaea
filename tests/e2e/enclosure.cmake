# End-to-end tests of the enclosure document over a simulated multipath
# controller with a backplane.
orvik_e2e_test(EnclosureE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EnclosureE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(EnclosureE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
# The same over a health-spec file without the failed-enclosure condition.
orvik_e2e_test(EnclosureHealthSpecE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EnclosureHealthSpecE2ETest.cpp SIMULATOR)
orvik_test_paths(EnclosureHealthSpecE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
