# The browser build (emcmake; scripts/web drives it). The libraries come from NR_WEB_PREFIX,
# where scripts/web-deps builds them from Debian's source packages, and take the same target
# names as the desktop's packages so every library of ours links them unchanged.
if(NOT NR_WEB_PREFIX)
    message(FATAL_ERROR "NR_WEB_PREFIX is unset: build through scripts/web")
endif()
set(NR_WEB ON)

# Routines use symmetric transfer, a tail call.
add_compile_options(-mtail-call)
# Its libc++ has the coroutine library only as <experimental/coroutine> (engine/core/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# clang warns of a derived overload hiding a base one where the game means it; g++ -Wall does not.
set(NR_WARNINGS_OFF -Wno-overloaded-virtual)

function(nr_web_library target file)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${NR_WEB_PREFIX}/lib/${file}")
    target_include_directories(${target} SYSTEM INTERFACE ${ARGN})
endfunction()
function(nr_web_headers target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} SYSTEM INTERFACE ${ARGN})
endfunction()

set(inc "${NR_WEB_PREFIX}/include")
nr_web_library(SDL2::SDL2 libSDL2.a "${inc}/SDL2")
nr_web_library(nr_freetype libfreetype.a)
nr_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${inc}/SDL2")
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE nr_freetype SDL2::SDL2)
nr_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${inc}/SDL2")
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)
nr_web_library(box2d::box2d libbox2d.a "${inc}")
nr_web_library(SQLite::SQLite3 libsqlite3.a "${inc}")
nr_web_library(fmt::fmt libfmt.a "${inc}")
nr_web_headers(nlohmann_json::nlohmann_json "${inc}")
nr_web_headers(glm::glm "${inc}")
nr_web_headers(CLI11::CLI11 "${inc}")
# Screenshots in the page are the browser's: no PNG writer.
add_library(SDL2_image::SDL2_image INTERFACE IMPORTED GLOBAL)

set(BULLET_INCLUDE_DIRS "${inc}/bullet")
set(BULLET_LIBRARIES "${NR_WEB_PREFIX}/lib/libBulletDynamics.a"
    "${NR_WEB_PREFIX}/lib/libBulletCollision.a" "${NR_WEB_PREFIX}/lib/libLinearMath.a")

# WebGL 2 is OpenGL ES 3.0; emscripten's own headers and library serve it.
set(GLES3_INCLUDE_DIR "")
set(GLESV2_LIBRARY "")

# Exceptions carry loading errors to the menu: WebAssembly's own, which cost nothing unthrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# A program as a page: <target>.js, .wasm and .data (the assets and fonts, packed) in the build
# folder, started by the page's own script.
set(NR_WEB_DIR "${PROJECT_SOURCE_DIR}/platform/web")
set(NR_FONT_DIR "/usr/share/fonts/truetype/dejavu")
function(nr_web_page target)
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -O2 --profiling-funcs
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
        -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
        # What SDL's own JavaScript calls (its sound, for one).
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${NR_WEB_DIR}/sdl_js_needs.json"
        "SHELL:--pre-js ${NR_WEB_DIR}/page.js"
        "SHELL:--preload-file ${NR_ASSETS_DIR}@/assets"
        "SHELL:--preload-file ${NR_FONT_DIR}/DejaVuSans.ttf@${NR_FONT_DIR}/DejaVuSans.ttf"
        "SHELL:--preload-file ${NR_FONT_DIR}/DejaVuSans-Bold.ttf@${NR_FONT_DIR}/DejaVuSans-Bold.ttf")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${NR_WEB_DIR}/page.js)
endfunction()
configure_file(${NR_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${NR_WEB_DIR}/bench.html ${CMAKE_BINARY_DIR}/bench.html COPYONLY)
