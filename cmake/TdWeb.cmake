# The browser build (emcmake cmake): what the desktop build takes from the
# system's packages comes from emscripten here, under the same target names, so
# every subsystem folder links as it does on the desktop. Only the game itself
# is built: the score server, the tests, the benchmarks and the data tools stay
# with the desktop build.

set(TD_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(TD_BUILD_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(TD_BUILD_SERVER OFF CACHE BOOL "" FORCE)
set(TD_BUILD_FUZZERS OFF CACHE BOOL "" FORCE)

# No threads in the page (they would need cross-origin isolation): the
# subsystems do their background work through the browser's own calls.
add_library(Threads::Threads INTERFACE IMPORTED)

# WebGL 1 (OpenGL ES 2.0) comes with every emscripten link.
add_library(OpenGL::GL INTERFACE IMPORTED)

# GLFW over the canvas and the Gamepad API.
add_library(PkgConfig::GLFW INTERFACE IMPORTED)
set_target_properties(PkgConfig::GLFW PROPERTIES INTERFACE_LINK_OPTIONS "-sUSE_GLFW=3")

# OpenAL over Web Audio.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")

# stb from the system's headers (Debian's libstb-dev). Only its folder is put on
# the include path, never /usr/include, which would hide emscripten's own C
# library: "<stb/...>" is reached through a folder in the build that links to it.
# The desktop links the system's compiled stb; here the host compiles the
# picture decoder from the header.
find_path(TD_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK ${TD_STB_DIR} ${CMAKE_BINARY_DIR}/web-include/stb SYMBOLIC)
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TD_STB_DIR};${CMAKE_BINARY_DIR}/web-include")

# td_web_site(<target>): links the game for the page and gathers the files to
# serve in <build>/site: the page, the code (.js, .wasm) and the data folder
# packed into one file (.data) that the page loads before the game starts.
function(td_web_site target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "--preload-file=${CMAKE_SOURCE_DIR}/data@/data"
    "--pre-js=${CMAKE_SOURCE_DIR}/host/web/start.js"
    "-lidbfs.js"
    "-sFETCH=1"
    # The score exchange keeps its answers in memory only: without this the fetch library opens an
    # IndexedDB database of its own before the program may start (0.1 to 0.5 s here).
    "-sFETCH_SUPPORT_INDEXEDDB=0"
    "-sGL_PREINITIALIZED_CONTEXT=1"
    "-sALLOW_MEMORY_GROWTH=1"
    "-sINITIAL_MEMORY=64MB"
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    "-sENVIRONMENT=web")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/host/web/start.js)
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data})

  file(GLOB page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css
       ${CMAKE_SOURCE_DIR}/web/*.js)
  set(outputs)
  foreach(src ${page})
    get_filename_component(name ${src} NAME)
    add_custom_command(OUTPUT ${site}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${site}/${name}
      DEPENDS ${src} VERBATIM)
    list(APPEND outputs ${site}/${name})
  endforeach()
  add_custom_target(td_web_page ALL DEPENDS ${outputs})
  add_dependencies(${target} td_web_page)
endfunction()
