# End-to-end tests of the enclosure document over the default simulated
# controller.
orvik_e2e_test(EnclosureE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EnclosureE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
