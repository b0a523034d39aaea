# threads, pool, time, conversions, RAID and size tests
orvik_test(UtilityRuntimeTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ThreadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThreadPoolTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateTimeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BuildTimeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConversionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringHelperTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MailAddressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RaidTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SizeConversionTest.cpp
  LIBS Utility)
