# The display library: what a screen of ours does without knowing where it shows — the
# picture conversion and the changed areas of a present, the text screen's console font,
# the speaker's tone synthesis. The window (SDL) and the browser backend both link it.
#
# The console font comes from Debian's console-setup-linux package (8 x 16 VGA glyphs
# with the Czech letters; the box and block characters are drawn by our own code) and is
# built into the library as a C++ array.
set(CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA16.psf.gz CACHE FILEPATH "PSF console font")
if(NOT EXISTS "${CONSOLE_FONT}")
  message(FATAL_ERROR "The console font ${CONSOLE_FONT} is missing. Install the Debian package "
                      "console-setup-linux (apt-get install console-setup-linux), or name another "
                      "PSF font with -DCONSOLE_FONT=FILE.")
endif()
set(MORVANE_DISPLAY_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CONSOLE_FONT_CPP ${CMAKE_BINARY_DIR}/generated/console_font_data.cpp)
add_custom_command(
  OUTPUT ${CONSOLE_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CONSOLE_FONT} -DOUTPUT=${CONSOLE_FONT_CPP}
          -DWORK=${CMAKE_BINARY_DIR}/generated -P ${MORVANE_DISPLAY_DIR}/embed_font.cmake
  DEPENDS ${CONSOLE_FONT} ${MORVANE_DISPLAY_DIR}/embed_font.cmake
  COMMENT "Embedding the console font")
add_library(morvane_display STATIC
  ${MORVANE_DISPLAY_DIR}/console_font.cpp
  ${MORVANE_DISPLAY_DIR}/picture.cpp
  ${MORVANE_DISPLAY_DIR}/tone_synth.cpp
  ${MORVANE_DISPLAY_DIR}/window_picture.cpp
  ${CONSOLE_FONT_CPP})
target_link_libraries(morvane_display PUBLIC morvane_platform)
