# The browser build (emcmake cmake -S . -B build-web): the core over the page's
# platform layer (platform/web_*.cpp) as quorix.js and quorix.wasm, with the
# page (web/) beside them in build-web/web/, ready for any static server, and
# the same files as quorix-<version>-web.zip.
# Included from the top-level CMakeLists.txt after the core is defined; no
# tests, tools, SDL or FluidSynth here.
set(QUORIX_WEB_DIR ${CMAKE_BINARY_DIR}/web)

# The layer is an object library: its files hold functions only the page calls
# (EMSCRIPTEN_KEEPALIVE), which an archive member nobody references would lose.
file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS platform/web_*.cpp)
add_library(quorix_platform_web OBJECT ${PLATFORM_WEB_SOURCES})
quorix_layer(quorix_platform_web platform/web_layer.h platform/web_internal.h)
target_link_libraries(quorix_platform_web PUBLIC quorix_declares_headers quorix_artwork)
# The page's entry point, beside the desktop's in shell/.
add_executable(quorix shell/web_main.cpp)
target_link_libraries(quorix PRIVATE quorix_shell_headers quorix_cpu_headers quorix_core
                      quorix_platform_web)
set_target_properties(quorix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORIX_WEB_DIR})
# A fixed memory (the machine allocates nothing while it runs), the browser
# alone as the environment, and no exit: the animation frames keep it going.
target_link_options(quorix PRIVATE
    -sENVIRONMENT=web -sINITIAL_MEMORY=16MB -sALLOW_MEMORY_GROWTH=0
    -sEXIT_RUNTIME=0 -sSTRICT=1 -sINCOMING_MODULE_JS_API=printErr,onAbort,instantiateWasm)

# emcc's JavaScript optimiser needs Debian's acorn module (node-acorn), which a
# node other than Debian's own does not look for.
if(EXISTS /usr/share/nodejs/acorn)
    set_target_properties(quorix PROPERTIES
        CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()

# The page's own files, copied when they change.
file(GLOB QUORIX_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
     ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.webmanifest)
list(FILTER QUORIX_PAGE_FILES EXCLUDE REGEX "/sound(_worklet)?\\.js$")
set(QUORIX_PAGE_OUTPUTS)
foreach(file ${QUORIX_PAGE_FILES})
    get_filename_component(name ${file} NAME)
    add_custom_command(
        OUTPUT ${QUORIX_WEB_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${QUORIX_WEB_DIR}/${name}
        DEPENDS ${file})
    list(APPEND QUORIX_PAGE_OUTPUTS ${QUORIX_WEB_DIR}/${name})
endforeach()
add_custom_target(quorix_page ALL DEPENDS ${QUORIX_PAGE_OUTPUTS})

# The page's own licence beside the soundfont's.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${QUORIX_WEB_DIR}/LICENSES/Quorix.txt COPYONLY)

# The page's sound (sound.js, its synthesiser and soundfont), made by its own rules.
include(${PROJECT_SOURCE_DIR}/web/sound.cmake)
quorix_web_sound(quorix_web_sound ${QUORIX_WEB_DIR})

# The icons of the installed page, from the window icon.
set(QUORIX_WEB_ICONS ${QUORIX_WEB_DIR}/icon-192.png ${QUORIX_WEB_DIR}/icon-512.png
    ${QUORIX_WEB_DIR}/icon-maskable-512.png)
add_custom_command(
    OUTPUT ${QUORIX_WEB_ICONS}
    COMMAND icon_rgba ${CMAKE_BINARY_DIR}/icon.rgba
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/web_icons.py ${CMAKE_BINARY_DIR}/icon.rgba
            ${QUORIX_WEB_DIR}
    DEPENDS icon_rgba ${PROJECT_SOURCE_DIR}/tools/web_icons.py
    COMMENT "The page's icons"
    VERBATIM)

# Last, once every other file is there: the service worker, which lists them
# all under a hash of their contents, and the zip.
set(QUORIX_WEB_ZIP ${CMAKE_BINARY_DIR}/quorix-${PROJECT_VERSION}-web.zip)
add_custom_command(
    OUTPUT ${QUORIX_WEB_DIR}/sw.js ${QUORIX_WEB_ZIP}
    COMMAND ${CMAKE_COMMAND} -DDIR=${QUORIX_WEB_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in
            -DZIP=${QUORIX_WEB_ZIP} -P ${PROJECT_SOURCE_DIR}/web/page_files.cmake
    DEPENDS quorix ${QUORIX_PAGE_OUTPUTS} ${QUORIX_WEB_ICONS} ${QUORIX_WEB_SOUND_OUTPUTS}
            ${QUORIX_WEB_DIR}/LICENSES/Quorix.txt ${PROJECT_SOURCE_DIR}/web/sw.js.in
            ${PROJECT_SOURCE_DIR}/web/page_files.cmake
    COMMENT "The service worker and quorix-${PROJECT_VERSION}-web.zip"
    VERBATIM)
add_custom_target(quorix_page_files ALL DEPENDS ${QUORIX_WEB_DIR}/sw.js ${QUORIX_WEB_ZIP})
add_dependencies(quorix_page_files quorix_web_sound quorix_page)
