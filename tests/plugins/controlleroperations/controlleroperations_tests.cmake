# The controller operations: schedule records, maintenance predicates and the
# handlers with their common frame, in-process against a command table of
# their own.
orvik_test(ControllerOperationsTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../controller/ControllerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../controller/FakeCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MaintenancePredicatesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModeOperationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OperationHandlersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OperationsCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportOperationsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScheduleRequestTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SecurityOperationsTest.cpp
  LIBS Hubrex)
