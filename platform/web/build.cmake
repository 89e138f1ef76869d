# The browser build, included by the root CMakeLists.txt under emscripten (./web runs it
# in build-web/). It builds korvex and tellar2 on the web backend as one page program
# (web/), the headless host as a program for node (the walkthrough test), and the site.
# What differs from the native build: no SDL window and no terminal (platform/web/ is the
# display), PNG through Debian's header-only stb instead of libpng, no tests, no kit.
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)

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
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp
     ${CMAKE_SOURCE_DIR}/platform/headless/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/png.cpp)
add_library(morvane_platform STATIC ${PLATFORM_SOURCES} ${CMAKE_SOURCE_DIR}/platform/web/png_stb.cpp)
target_include_directories(morvane_platform PRIVATE ${CMAKE_BINARY_DIR}/stb)

# The web backend. It keeps its picture as the window does (the text screen drawn in the
# same console font) and plays the timer chip's frequencies, so it builds the window's
# picture, font and tone code too (none of them touches SDL).
set(CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA16.psf.gz CACHE FILEPATH "PSF console font")
if(NOT EXISTS "${CONSOLE_FONT}")
  message(FATAL_ERROR "The console font ${CONSOLE_FONT} is missing: apt-get install console-setup-linux")
endif()
set(CONSOLE_FONT_CPP ${CMAKE_BINARY_DIR}/generated/console_font_data.cpp)
add_custom_command(
  OUTPUT ${CONSOLE_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CONSOLE_FONT} -DOUTPUT=${CONSOLE_FONT_CPP}
          -DWORK=${CMAKE_BINARY_DIR}/generated -P ${CMAKE_SOURCE_DIR}/platform/sdl/embed_font.cmake
  DEPENDS ${CONSOLE_FONT} ${CMAKE_SOURCE_DIR}/platform/sdl/embed_font.cmake
  COMMENT "Embedding the console font")
file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
list(REMOVE_ITEM PLATFORM_WEB_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/png_stb.cpp)
add_library(morvane_platform_web STATIC ${PLATFORM_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/platform/sdl/picture.cpp
            ${CMAKE_SOURCE_DIR}/platform/sdl/window_picture.cpp ${CMAKE_SOURCE_DIR}/platform/sdl/console_font.cpp
            ${CMAKE_SOURCE_DIR}/platform/sdl/tone_synth.cpp
            ${CONSOLE_FONT_CPP})
target_link_libraries(morvane_platform_web PUBLIC morvane_platform)

add_subdirectory(common)
add_subdirectory(engine)
add_subdirectory(presenter)
# Their native programs link the SDL window; here the page program (web/) stands for both.
set_target_properties(korvex tellar2 PROPERTIES EXCLUDE_FROM_ALL TRUE)

add_subdirectory(platform/web/page)
