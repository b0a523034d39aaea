# The flash utilization's figures.
orvik_test(FlashUtilizationTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashUtilizationTest.cpp
  LIBS Hubrex)
