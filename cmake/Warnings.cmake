# SPDX-License-Identifier: MIT
# Our warning set; the build must stay free of warnings. CI makes them errors
# (VEKTARIS_WERROR), so that a new warning cannot land.
function(vektaris_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VEKTARIS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of one source folder. Its headers are staged under a folder of its own in the
# build tree, and that folder is the library's only include path, so a target sees the
# headers of exactly the libraries it links: an include that runs back up the layers does
# not compile.
#
#   vektaris_library(NAME FOLDER dir [HEADERS extra headers...] [DEPENDS libraries...]
#                    [EXCLUDE sources of the folder left out of this build...])
function(vektaris_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "HEADERS;DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${VEKTARIS_ROOT}/${ARG_FOLDER}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${VEKTARIS_ROOT}/${ARG_FOLDER}/${excluded})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${VEKTARIS_ROOT}/${ARG_FOLDER}/*.h)
  list(TRANSFORM ARG_HEADERS PREPEND ${VEKTARIS_ROOT}/)
  add_library(${name} STATIC ${sources} ${headers})
  vektaris_stage_headers(${name} ${headers} ${ARG_HEADERS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  vektaris_warnings(${name})
endfunction()

# Links each header, under its path in the repository, into the target's own include folder.
function(vektaris_stage_headers target)
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${stage})
  foreach(header ${ARGN})
    file(RELATIVE_PATH relative ${VEKTARIS_ROOT} ${header})
    get_filename_component(folder ${stage}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${stage}/${relative} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${stage})
endfunction()
