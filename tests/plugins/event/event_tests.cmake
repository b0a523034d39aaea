# Event delivery: the queue and registry, the answer's pieces and the long
# poll, through in-process requests with small settings.
orvik_test(EventDeliveryTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AlertTextsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventAnswerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventQueueTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventTestConfiguration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LongPollTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParkedPollTest.cpp
  LIBS Hubrex)
target_include_directories(EventDeliveryTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
orvik_test(EventShutdownTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EventShutdownTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventTestConfiguration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventTestSupport.cpp
  LIBS Hubrex)
target_include_directories(EventShutdownTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The bounds on waiting polls, with a longest wait of ten minutes.
orvik_test(EventPollAdmissionTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PollAdmissionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventTestSupport.cpp
  LIBS Hubrex)
target_include_directories(EventPollAdmissionTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
