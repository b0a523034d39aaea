# Checks that every write route (POST, PUT, DELETE) declares the body it
# takes, as ListRoutes --undeclared-writes reports the rows that do not,
# against the allowance tools/routes/undeclared-writes.txt: the rows not
# declared yet. A row missing a declaration that the allowance does not name
# fails (a new write row declares its body), and so does a row the allowance
# names that is declared or gone (the allowance only shrinks). Once the
# allowance is empty, every write row has its declaration.
#   cmake -DLISTER=<ListRoutes> -DSOURCE_ROOT=<src> -DHOME=<scratch home>
#         -DLIBRARIES=<lib:lib:...> -P UndeclaredWrites.cmake
string(REPLACE ":" ";" libraries "${LIBRARIES}")
file(MAKE_DIRECTORY ${HOME})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ORVIKHOME=${HOME} ${LISTER} --undeclared-writes ${libraries}
  OUTPUT_VARIABLE listed
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ListRoutes failed (${result}): ${errors}")
endif()
string(REPLACE "\n" ";" undeclared "${listed}")
list(FILTER undeclared EXCLUDE REGEX "^$")

file(STRINGS ${SOURCE_ROOT}/tools/routes/undeclared-writes.txt allowance)
list(FILTER allowance EXCLUDE REGEX "^#|^$")

set(faults "")
foreach(row IN LISTS undeclared)
  list(FIND allowance "${row}" at)
  if(at EQUAL -1)
    string(APPEND faults "  ${row}: a write row without a body declaration\n")
  endif()
endforeach()
foreach(row IN LISTS allowance)
  list(FIND undeclared "${row}" at)
  if(at EQUAL -1)
    string(APPEND faults "  ${row}: declared now (or gone); take it off tools/routes/undeclared-writes.txt\n")
  endif()
endforeach()
list(LENGTH undeclared count)
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Write rows and their body declarations disagree with the allowance:\n${faults}")
endif()
message(STATUS "${count} write rows still declare no body (tools/routes/undeclared-writes.txt)")
