# The browser build, included by the root CMakeLists.txt under emscripten (./web runs it
# in build-web/). It builds korvex and tellar2 on the web backend as one page program
# (webpage/), the headless host as a program for node (the walkthrough test), and the site.
# What differs from the native build: no SDL window and no terminal (platform/web/ is the
# display), PNG through Debian's header-only stb instead of libpng, no tests, no kit.

# Whatever ends a program travels as ProgramEnd, an exception: both the compile and the
# link need them on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Only stb's own headers go on the include path: /usr/include as a whole would put the
# host's C library in front of the wasm one.
set(STB_DIR /usr/include/stb CACHE PATH "The folder of Debian's libstb-dev headers")
if(NOT EXISTS "${STB_DIR}/stb_image_write.h")
  message(FATAL_ERROR "stb is missing (${STB_DIR}): apt-get install libstb-dev, or run ./web")
endif()
file(COPY ${STB_DIR}/stb_image.h ${STB_DIR}/stb_image_write.h DESTINATION ${CMAKE_BINARY_DIR}/stb/stb)

# The platform core as natively, with the PNG codec swapped.
add_library(morvane_platform STATIC
  ${CMAKE_SOURCE_DIR}/platform/codepage.cpp
  ${CMAKE_SOURCE_DIR}/platform/console.cpp
  ${CMAKE_SOURCE_DIR}/platform/dos_paths.cpp
  ${CMAKE_SOURCE_DIR}/platform/dosfile.cpp
  ${CMAKE_SOURCE_DIR}/platform/host.cpp
  ${CMAKE_SOURCE_DIR}/platform/host_files.cpp
  ${CMAKE_SOURCE_DIR}/platform/input_recorder.cpp
  ${CMAKE_SOURCE_DIR}/platform/program.cpp
  ${CMAKE_SOURCE_DIR}/platform/script.cpp
  ${CMAKE_SOURCE_DIR}/platform/textscreen.cpp
  ${CMAKE_SOURCE_DIR}/platform/headless/headless_backend.cpp
  ${CMAKE_SOURCE_DIR}/platform/web/png_stb.cpp)
target_include_directories(morvane_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(morvane_platform PRIVATE ${CMAKE_BINARY_DIR}/stb)
target_compile_definitions(morvane_platform PRIVATE MORVANE_VERSION="${PROJECT_VERSION}")

# The web backend keeps its picture as the window does (the text screen drawn in the same
# console font) and plays the timer chip's frequencies: it links the same display library.
include(${CMAKE_SOURCE_DIR}/platform/display/display.cmake)
add_library(morvane_platform_web STATIC
  ${CMAKE_SOURCE_DIR}/platform/web/web_backend.cpp
  ${CMAKE_SOURCE_DIR}/platform/web/web_keys.cpp)
target_link_libraries(morvane_platform_web PUBLIC morvane_display)

add_subdirectory(common)
add_subdirectory(engine)
add_subdirectory(presenter)
# Their native programs link the SDL window; here the page program (webpage/) stands for both.
set_target_properties(korvex tellar2 PROPERTIES EXCLUDE_FROM_ALL TRUE)

add_subdirectory(webpage)
