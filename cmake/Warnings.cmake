# Warnings are errors in our own code: the build must stay free of them.
function(vektaris_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A library of one subsystem folder: sources listed by the folder, the repository root as
# include path, our warning set.
function(vektaris_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder whose sources are still to come builds as an empty library.
    set(ARG_SOURCES ${CMAKE_BINARY_DIR}/empty.cpp)
    file(WRITE ${CMAKE_BINARY_DIR}/empty.cpp "")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${VEKTARIS_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  vektaris_warnings(${name})
endfunction()
