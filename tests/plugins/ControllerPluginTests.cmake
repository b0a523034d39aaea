# The shared handler support and the controller resources.
orvik_test(ControllerPluginTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/controller/ControllerFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller/ControllerPluginTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller/ControllersPluginTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller/FakeCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller/StorageCommandTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller/StorageHandlersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controller/VirtualDrivePropertyMapperTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/framework/RequestTargetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model/OpeningFrameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/BodyContractTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/BuiltMemberTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/ElementUriTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/EnclosureListWalkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/FlashLockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/ListEntriesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/MemberReadsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/MissingControllerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/PathValuesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/ReplyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/TemplateValuesTest.cpp
  LIBS Hubrex)
orvik_test_paths(ControllerPluginTests ORVIK_ROUTES_DOC ${CMAKE_SOURCE_DIR}/docs/ROUTES.md)
