orvik_test(UtilityFoundationTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExceptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyValueParserTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParsedFileCacheTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstallHomeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileHelperTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AtomicFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FoldersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegularFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeptFolderNamesTest.cpp
  LIBS Utility Boost::filesystem)

orvik_test(UtilityPreferencesTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreferencesTest.cpp
  LIBS Utility)

# The process log reads the configuration once per process: a program of its own.
orvik_test(UtilityProcessLogTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessLogTest.cpp
  LIBS Utility)

# A buffered process log: what reaches the file without a flush by the program.
orvik_test(UtilityLogCacheTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogCacheTest.cpp
  LIBS Utility)

# A truncated configuration file, reported once when it is read.
orvik_test(UtilityConfigurationReportTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfigurationReportTest.cpp
  LIBS Utility)

# The log's start in a process without a configuration file.
orvik_test(UtilityLogStartTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogStartTest.cpp
  LIBS Utility)

# Function-entry lines, written: a configured home at the entry level.
orvik_test(UtilityFunctionEntryTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FunctionEntryTest.cpp
  LIBS Utility)
