# The layers: each source folder names the folders it may include, and its build fails when it
# includes another (cmake/check_includes.cmake, run again whenever a file of the folder changes).
# PORTABLE_EXCEPT names the subfolder that alone may use a platform's headers; ARROWS, the file
# whose table lists each include allowed between the BETWEEN folders.
#
#   ff_check_layer(TARGET FOLDER NAME [RECURSE] [PORTABLE_EXCEPT subfolder]
#                  [ARROWS file BETWEEN folder...] ALLOWED folder...)
function(ff_check_layer target folder name)
  cmake_parse_arguments(LAYER "RECURSE" "PORTABLE_EXCEPT;ARROWS" "ALLOWED;BETWEEN" ${ARGN})
  if(LAYER_RECURSE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  else()
    file(GLOB files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  endif()
  list(JOIN LAYER_ALLOWED "," allowed)
  list(JOIN LAYER_BETWEEN "," between)
  set(script ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  string(REPLACE "/" "_" stem ${name})
  set(stamp ${CMAKE_BINARY_DIR}/layers/${stem}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DNAME=${name} -DALLOWED=${allowed}
            -DRECURSE=${LAYER_RECURSE} -DPORTABLE_EXCEPT=${LAYER_PORTABLE_EXCEPT}
            -DARROWS=${LAYER_ARROWS} -DBETWEEN=${between} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${files} ${LAYER_ARROWS} ${script}
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${stem}_layer ALL DEPENDS ${stamp})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    add_dependencies(${target} ${stem}_layer)
  endif()
endfunction()
