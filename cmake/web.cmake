# The WebAssembly build, configured with emcmake (Debian's emscripten, offline):
#
#   emcmake cmake -S . -B build/wasm -G Ninja -DFF_NATIVE_RESOURCES_DIR=$PWD/build/resources \
#       -DFF_WEB_DIR=$PWD/build/web
#
# It builds the engine (with the web back end instead of the window's), the game library, the
# page (fieldforge-web, into FF_WEB_DIR), and fieldforge-run and the unit suites, which run
# under node and see the real file system. Nothing here looks at the host's libraries
# (pkg-config and find_package would find its x86 builds): JSON's headers and GoogleTest's
# sources are taken from their Debian folders.

# The generator of pictures and sounds is a native program: a native build runs it.
set(FF_NATIVE_RESOURCES_DIR "" CACHE PATH
    "Absolute path of a native build's generated resources folder, such as $PWD/build/resources")
if(NOT IS_ABSOLUTE "${FF_NATIVE_RESOURCES_DIR}" OR NOT IS_DIRECTORY "${FF_NATIVE_RESOURCES_DIR}")
  message(FATAL_ERROR "The WebAssembly build takes the pictures and sounds a native build "
                      "generates: build natively first, then configure with "
                      "-DFF_NATIVE_RESOURCES_DIR=<absolute path of that build>/resources "
                      "(got \"${FF_NATIVE_RESOURCES_DIR}\")")
endif()

# Emscripten's linker runs its JavaScript tools with node, which finds their modules (acorn)
# only in Debian's folder of node modules.
find_path(FF_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "Debian's folder of node modules, for Emscripten's tools")
if(NOT FF_NODE_MODULES)
  message(FATAL_ERROR "node's acorn module was not found (Debian package node-acorn)")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FF_NODE_MODULES})

# Programs and tests run under node. Emscripten 3.1.6's loader takes node 18's fetch for a
# browser's and fails to load the .wasm file beside it unless fetch is off.
find_program(FF_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FF_NODE} --no-experimental-fetch)

# Two builds: the runner and the unit suites (FF_WEB_PAGE off), and the page (on). Exceptions
# are off in Emscripten unless asked for when compiling and when linking; the suites need them,
# the page does not: catching them sends every call that could unwind through JavaScript, which
# made the page's start a third slower and its program 40% larger. A page's throw ends it, as an
# uncaught one did before (nothing the page does in play throws).
option(FF_WEB_PAGE "Build the page alone (build/web), without exception catching" OFF)
if(NOT FF_WEB_PAGE)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
else()
  # The page's program is most of what a first visit fetches before the first frame: the engine
  # and the game are optimised for size across their libraries when it is linked (a twelfth
  # smaller, 5% gzipped). The suites' build keeps separate compiling, which links faster.
  add_compile_options(-flto)
  add_link_options(-flto)
endif()
# Its libc++ has only <experimental/coroutine>, which its compiler calls deprecated
# (engine/coroutine_compat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# A program run under node: the real file system (assets, resources, data folders) through
# node, and the exit status of main is node's.
function(ff_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
endfunction()

# The static folder of the page, which any web host can serve (./play --web serves it).
set(FF_WEB_DIR "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page is built")

# nlohmann/json is header-only; its folder alone is copied, so that no host header comes along.
find_path(FF_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH
          DOC "The folder holding nlohmann/json.hpp (Debian package nlohmann-json3-dev)")
if(NOT FF_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp was not found (Debian package nlohmann-json3-dev)")
endif()
file(COPY ${FF_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include)

# GoogleTest from Debian's sources, compiled for WebAssembly (no threads there).
set(FF_GOOGLETEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${FF_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources were not found in ${FF_GOOGLETEST_SOURCE_DIR} "
                      "(Debian package googletest)")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${FF_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
