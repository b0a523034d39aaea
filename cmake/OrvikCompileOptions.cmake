# Warnings and sanitizers shared by every target of the project.
add_compile_options(-Wall -Wextra)
# The test build (./test.sh) turns every warning into an error, so that a new
# one fails it.
option(ORVIK_WERROR "Compiler warnings are errors" OFF)
if(ORVIK_WERROR)
  add_compile_options(-Werror)
endif()
# Source paths in exception texts and log lines are relative to the source root.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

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
