# Every file the server reads as a folder, FIFO, link, device or oversized
# file, at start and while running, with the Monitor plugin over the
# controller simulator.
orvik_e2e_test(FileKindsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileKindsE2ETest.cpp SIMULATOR)
orvik_test_paths(FileKindsE2ETests ORVIK_E2E_MONITOR_PLUGIN $<TARGET_FILE:Monitor>)
add_dependencies(FileKindsE2ETests Monitor)
