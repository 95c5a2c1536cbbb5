# Fails when a source folder includes a folder it may not use (one above it in the layers):
#
#   cmake -DFOLDER=<dir> -DNAME=game/board -DALLOWED=engine,game/core,... [-DRECURSE=ON]
#         [-DPORTABLE_EXCEPT=backend] [-DARROWS=<docs/architecture.md> -DBETWEEN=game/board,...]
#         [-DSTAMP=<file>] -P check_includes.cmake
#
# A project include ("engine/..." or <engine/...>, "game/..." or <game/...>) names its folder as
# the first path component or, under game/, the first two ("game/board/..."). A quoted include
# without a folder is a file beside the includer; any other angle-bracket include is a library's.
#
# PORTABLE_EXCEPT: the folder's files outside that subfolder (the engine outside its back ends)
# are its portable core, which includes no SDL, Emscripten or platform header and has no
# preprocessor branch on a platform; what differs between platforms lives in the subfolder.
#
# ARROWS and BETWEEN: NAME is one of the BETWEEN folders, which may include one another only
# where ARROWS lists the include: a row "| `game/board` | `game/ui/ui_mangger.h` | ... |" of the
# table in its section that begins "The calls between those three folders".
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
string(REPLACE "," ";" BETWEEN "${BETWEEN}")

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

# The listed arrows, as "folder>header".
set(arrows "")
if(BETWEEN)
  if(NOT EXISTS "${ARROWS}")
    message(FATAL_ERROR "check_includes: BETWEEN needs ARROWS, the file with the table of arrows")
  endif()
  # Whole lines: file(STRINGS) would cut a line at each ';' and '[' of the prose.
  file(READ "${ARROWS}" text)
  string(REGEX REPLACE "[][;]" "," text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(in_section FALSE)
  set(found FALSE)
  foreach(line IN LISTS text)
    if(line MATCHES "^The calls between those three folders")
      set(in_section TRUE)
      set(found TRUE)
    elseif(in_section AND line MATCHES "^#")
      set(in_section FALSE)
    elseif(in_section AND line MATCHES "^\\|[ \t]*`([^`]+)`[ \t]*\\|[ \t]*`([^`]+)`[ \t]*\\|")
      set(header "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "/+$" "" from "${CMAKE_MATCH_1}")
      list(APPEND arrows "${from}>${header}")
    endif()
  endforeach()
  if(NOT found)
    list(JOIN BETWEEN ", " between)
    message(FATAL_ERROR "check_includes: ${ARROWS} has no section beginning \"The calls between "
                        "those three folders\", whose table lists the includes between "
                        "${between}")
  endif()
endif()

set(faults "")
set(platform_faults "")
set(arrow_faults "")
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
    if(used STREQUAL NAME)
      continue()
    endif()
    if(NOT used IN_LIST ALLOWED)
      list(APPEND faults "  ${NAME}/${shown} includes ${written}")
    elseif(NAME IN_LIST BETWEEN AND used IN_LIST BETWEEN
           AND NOT "${NAME}>${included}" IN_LIST arrows)
      string(CONCAT fault "  ${NAME}/${shown} includes ${written}: add the row\n"
                    "    | `${NAME}` | `${included}` | what it calls | why |")
      list(APPEND arrow_faults "${fault}")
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
if(arrow_faults)
  list(JOIN arrow_faults "\n" listed)
  list(JOIN BETWEEN ", " between)
  string(CONCAT report
         "${NAME} includes a header of another of ${between} that the table of the calls between "
         "them does not list (${ARROWS}, the section \"The calls between those three "
         "folders\"):\n${listed}\n"
         "Add its row there, saying what it calls and why, or hand the call over as a callback.")
  list(APPEND reports "${report}")
endif()
if(reports)
  list(JOIN reports "\n" report)
  message(FATAL_ERROR "${report}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
