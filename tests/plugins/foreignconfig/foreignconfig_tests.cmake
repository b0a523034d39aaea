# The per-index command sequences of the foreign-configuration import and
# clear in process, over a command table that counts what it is sent.
orvik_test(ForeignConfigPluginTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigCommandsTest.cpp
  LIBS Hubrex)
