# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra)
# The test build (./test.sh) turns every warning into an error, so that a new
# one fails it.
option(ORVIK_WERROR "Compiler warnings are errors" OFF)
if(ORVIK_WERROR)
  add_compile_options(-Werror)
endif()
# Source paths in exception texts and log lines are relative to the source root,
# whatever the build folder: the generator names a source by its absolute path,
# or (a build folder inside the source tree) by its path from the build folder.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
file(RELATIVE_PATH ORVIK_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" ORVIK_SOURCE_FROM_BUILD "${ORVIK_SOURCE_FROM_BUILD}")
if(ORVIK_SOURCE_FROM_BUILD)
  add_compile_options(-fmacro-prefix-map=${ORVIK_SOURCE_FROM_BUILD}/=)
  # ccache leaves the prefix maps out of the hash it finds a cached object by:
  # the map named in a definition keeps objects built with another map apart.
  add_compile_definitions(ORVIK_SOURCE_FROM_BUILD=${ORVIK_SOURCE_FROM_BUILD})
endif()

if(ORVIK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ORVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# orvik_library(<target> <SHARED|MODULE> <export base name>)
# Declares a library of the project with hidden visibility and a generated
# export header named <base>_export.h (macro <BASE>_EXPORT).
function(orvik_library target kind base)
  add_library(${target} ${kind})
  string(TOLOWER ${base} base_lower)
  generate_export_header(${target}
    BASE_NAME ${base}
    EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/exports/${base_lower}_export.h)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
    $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/exports>)
endfunction()
