# Fails when a source folder includes a folder it may not use (one above it in the layers):
#
#   cmake -DFOLDER=<dir> -DNAME=game/board -DALLOWED=engine,game/core,... [-DRECURSE=ON]
#         [-DPORTABLE_EXCEPT=backend]
#         [-DSTAMP=<file>] -P check_includes.cmake
#
# A project include ("engine/..." or <engine/...>, "game/..." or <game/...>) names its folder as
# the first path component or, under game/, the first two ("game/board/..."). A quoted include
# without a folder is a file beside the includer; any other angle-bracket include is a library's.
#
# PORTABLE_EXCEPT: the folder's files outside that subfolder (the engine outside its back ends)
# are its portable core, which includes no SDL, Emscripten or platform header and has no
# preprocessor branch on a platform; what differs between platforms lives in the subfolder.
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

# Headers of a platform rather than of the language (matched lower-cased, from the start of the
# included path): the window's and the page's libraries, POSIX, Linux, Windows, Apple, Android.
set(platform_headers
    "sdl" "emscripten"
    "unistd\\.h" "fcntl\\.h" "sys/" "dlfcn\\.h" "pthread\\.h" "semaphore\\.h" "sched\\.h"
    "dirent\\.h" "poll\\.h" "termios\\.h" "syslog\\.h" "pwd\\.h" "grp\\.h" "spawn\\.h"
    "netdb\\.h" "netinet/" "arpa/" "net/" "malloc\\.h" "execinfo\\.h" "linux/" "asm/"
    "windows\\.h" "winsock2?\\.h" "ws2tcpip\\.h" "io\\.h" "direct\\.h" "process\\.h" "shlobj\\.h"
    "mach/" "mach-o/" "targetconditionals\\.h" "corefoundation/" "foundation/"
    "android/" "jni\\.h")
list(JOIN platform_headers "|" platform_header_regex)
set(platform_header_regex "^(${platform_header_regex})")
# Macros that name a platform (or the compiler that targets one, as Emscripten's does).
set(platform_macros
    "__EMSCRIPTEN[A-Za-z0-9_]*" "EMSCRIPTEN" "_WIN32" "_WIN64" "__linux__" "__linux" "linux"
    "__unix__" "__unix" "__APPLE__" "__MACH__" "__ANDROID__" "__FreeBSD__" "__NetBSD__"
    "__OpenBSD__" "__CYGWIN__" "__MINGW32__" "__MINGW64__" "__HAIKU__" "__sun")
list(JOIN platform_macros "|" platform_macro_regex)
set(platform_macro_regex "(^|[^A-Za-z0-9_])(${platform_macro_regex})([^A-Za-z0-9_]|$)")

set(faults "")
set(platform_faults "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH shown "${FOLDER}" "${file}")
  set(portable FALSE)
  if(PORTABLE_EXCEPT AND NOT shown MATCHES "^${PORTABLE_EXCEPT}/")
    set(portable TRUE)
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*(include|if|elif)")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|elifdef|elifndef)[ \t(!]")
      if(portable AND line MATCHES "${platform_macro_regex}")
        string(STRIP "${line}" directive)
        list(APPEND platform_faults
             "  ${NAME}/${shown} branches on a platform: ${directive}")
      endif()
      continue()
    endif()
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(included "${CMAKE_MATCH_1}")
      set(written "\"${included}\"")
      set(angle FALSE)
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(included "${CMAKE_MATCH_1}")
      set(written "<${included}>")
      set(angle TRUE)
    else()
      continue()
    endif()
    string(TOLOWER "${included}" lowered)
    if(portable AND lowered MATCHES "${platform_header_regex}")
      list(APPEND platform_faults "  ${NAME}/${shown} includes ${written}, a platform's header")
    endif()
    if(angle AND NOT included MATCHES "^(game|engine)/")
      continue()  # a library's header
    endif()
    if(NOT included MATCHES "/")
      continue()
    endif()
    if(included MATCHES "^game/([^/]+)/")
      set(used "game/${CMAKE_MATCH_1}")
    else()
      string(REGEX REPLACE "/.*$" "" used "${included}")
    endif()
    if(NOT used STREQUAL NAME AND NOT used IN_LIST ALLOWED)
      list(APPEND faults "  ${NAME}/${shown} includes ${written}")
    endif()
  endforeach()
endforeach()

set(reports "")
if(faults)
  list(JOIN faults "\n" listed)
  if(ALLOWED)
    list(JOIN ALLOWED ", " allowed)
    set(allowed " and ${allowed}")
  endif()
  string(CONCAT report "${NAME} may include only itself${allowed}, but:\n${listed}\n"
                "Move the code to the layer that may use it, or hand it down as a callback.")
  list(APPEND reports "${report}")
endif()
if(platform_faults)
  list(JOIN platform_faults "\n" listed)
  string(CONCAT report
         "${NAME} outside ${NAME}/${PORTABLE_EXCEPT}/ is the same on every platform: it includes "
         "no SDL, Emscripten or platform header and has no branch on a platform, but:\n"
         "${listed}\n"
         "Put what differs in a back end under ${NAME}/${PORTABLE_EXCEPT}/, behind a function the "
         "portable code declares.")
  list(APPEND reports "${report}")
endif()
if(reports)
  list(JOIN reports "\n" report)
  message(FATAL_ERROR "${report}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
