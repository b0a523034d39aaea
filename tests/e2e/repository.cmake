# End-to-end test of the Repository plugin's own resources.
orvik_e2e_test(RepositoryE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RepositoryE2ETest.cpp SIMULATOR)
