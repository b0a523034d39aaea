# The plugin framework: the access contract of route rows through the
# plugin manager's dispatch.
orvik_test(RouteAccessTests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RouteAccessTest.cpp LIBS Hubrex)
