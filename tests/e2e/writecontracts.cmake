# The declared bodies of the write routes: requests that break them, each
# refused with its route's status and what to mend, against the simulator's trace.
orvik_e2e_test(WriteContractsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/WriteContractsE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(WriteContractsE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
