# Writes (MODE=write) or checks (MODE=check) docs/ROUTES.md against what
# ListRoutes reports for the built-in plugins and the installed plugin
# libraries (the route table and the bodies the write rows declare). Run by the
# routes-doc target and the RoutesDocMatchesRows test.
#   cmake -DLISTER=<ListRoutes> -DSOURCE_ROOT=<src> -DHOME=<scratch home>
#         -DLIBRARIES=<lib:lib:...> -DMODE=write|check -P RoutesDoc.cmake
string(REPLACE ":" ";" libraries "${LIBRARIES}")
file(MAKE_DIRECTORY ${HOME})
set(generated ${HOME}/ROUTES.md)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ORVIKHOME=${HOME} ${LISTER} --markdown ${SOURCE_ROOT} ${libraries}
  OUTPUT_FILE ${generated}
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ListRoutes failed (${result}): ${errors}")
endif()

set(committed ${SOURCE_ROOT}/docs/ROUTES.md)
if(MODE STREQUAL "write")
  file(COPY_FILE ${generated} ${committed})
  message(STATUS "wrote ${committed}")
  return()
endif()
file(READ ${generated} now)
if(EXISTS ${committed})
  file(READ ${committed} before)
else()
  set(before "")
endif()
if(NOT now STREQUAL before)
  execute_process(COMMAND diff -u ${committed} ${generated})
  message(FATAL_ERROR
    "docs/ROUTES.md does not match the route rows. Regenerate it with\n"
    "  cmake --build <build folder> --target routes-doc\n"
    "and commit it.")
endif()
