# End-to-end tests of the GX2 and ZQ family plugins over the controller
# simulator's default hardware (a ZQ, a GX3 and a GX2 controller).
orvik_e2e_test(ControllerGX2ZQE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerGX2ZQE2ETest.cpp LOCAL_ACCOUNTS SIMULATOR)
