# End-to-end tests of event delivery: logged-in sessions long-poll through
# nginx while a test plugin library queues events in process.
orvik_plugin_library(EventInjectorPlugin NO_INSTALL SOURCES ${CMAKE_CURRENT_LIST_DIR}/events/EventInjectorPlugin.cpp)
set_target_properties(EventInjectorPlugin PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
orvik_e2e_test(EventDeliveryE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventDeliveryE2ETest.cpp LOCAL_ACCOUNTS)
orvik_test_paths(EventDeliveryE2ETests ORVIK_E2E_EVENT_INJECTOR $<TARGET_FILE:EventInjectorPlugin>
  ORVIK_E2E_ALERT_TEXTS ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US)
add_dependencies(EventDeliveryE2ETests EventInjectorPlugin)
# A stop with 500 long polls of 125 sessions open ends long before their time-out.
orvik_e2e_test(EventPollsStopE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventPollsStopE2ETest.cpp LOCAL_ACCOUNTS)
orvik_test_paths(EventPollsStopE2ETests ORVIK_E2E_EVENT_INJECTOR $<TARGET_FILE:EventInjectorPlugin>
  ORVIK_E2E_ALERT_TEXTS ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US)
add_dependencies(EventPollsStopE2ETests EventInjectorPlugin)
# A session's polls beyond four are answered at once; others are served meanwhile.
orvik_e2e_test(EventPollBoundsE2ETests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventPollBoundsE2ETest.cpp LOCAL_ACCOUNTS)
orvik_test_paths(EventPollBoundsE2ETests ORVIK_E2E_EVENT_INJECTOR $<TARGET_FILE:EventInjectorPlugin>
  ORVIK_E2E_ALERT_TEXTS ${CMAKE_SOURCE_DIR}/packaging/conf/languages/en-US)
add_dependencies(EventPollBoundsE2ETests EventInjectorPlugin)
