# The foreign-configuration plugin in process, over a command table that
# records what it is sent: the per-index sequences of import and clear and
# the older resources under a URI prefix that ends with "/".
orvik_test(ForeignConfigPluginTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ForeignConfigPluginTest.cpp
  LIBS Hubrex)
