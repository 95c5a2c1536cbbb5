# Fails when a source folder includes a folder it may not use (one above it in the layers):
#
#   cmake -DFOLDER=<dir> -DNAME=game/board -DALLOWED=engine,game/core,... [-DRECURSE=ON]
#         [-DSTAMP=<file>] -P check_includes.cmake
#
# Quoted includes name their folder as the first path component ("engine/...") or, under game/,
# the first two ("game/board/..."). An include without a folder is a file beside the includer.
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${FOLDER}" OR NOT NAME)
  message(FATAL_ERROR "check_includes: FOLDER (a directory) and NAME are required")
endif()
if(RECURSE)
  file(GLOB_RECURSE files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
else()
  file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
endif()
list(SORT files)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")

set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      continue()
    endif()
    if(included MATCHES "^game/([^/]+)/")
      set(used "game/${CMAKE_MATCH_1}")
    else()
      string(REGEX REPLACE "/.*$" "" used "${included}")
    endif()
    if(NOT used STREQUAL NAME AND NOT used IN_LIST ALLOWED)
      file(RELATIVE_PATH shown "${FOLDER}" "${file}")
      list(APPEND faults "  ${NAME}/${shown} includes \"${included}\"")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" listed)
  if(ALLOWED)
    list(JOIN ALLOWED ", " allowed)
    set(allowed " and ${allowed}")
  endif()
  message(FATAL_ERROR
          "${NAME} may include only itself${allowed}, but:\n${listed}\n"
          "Move the code to the layer that may use it, or hand it down as a callback.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
