orvik_test(UtilityFoundationTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExceptionsTest.cpp
  LIBS Utility)
