# The refusals of a bad target, one route of each resource that opens its
# requests with the target frame, pinned whole.
orvik_e2e_test(OpeningFramesE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OpeningFramesE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
orvik_test_paths(OpeningFramesE2ETests ORVIK_E2E_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)
