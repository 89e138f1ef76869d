# Debian packages by CPack (cpack -G DEB in the build folder): the engine's programs
# (morvane), the kit (morvane-kit) and the game (torvina: its disk, built by the kit during
# the package build, the launcher, the menu entry and the metainfo; architecture all).
# NOTICE goes into each package as its copyright file, with the art's credits in the game's.
# The maintainer's address: give the real one when building packages to hand out.
set(MORVANE_PACKAGE_CONTACT "Morvane <morvane@localhost>" CACHE STRING "The packages' maintainer")
foreach(component engine kit game)
  if(component STREQUAL engine)
    set(package morvane)
  elseif(component STREQUAL kit)
    set(package morvane-kit)
  else()
    set(package torvina)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
          COMPONENT ${component})
endforeach()
# Each package's changelog (a native package): the release and what it brings.
find_program(GZIP gzip REQUIRED)
file(WRITE ${CMAKE_BINARY_DIR}/package/changelog
     "morvane (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Release ${PROJECT_VERSION}.\n\n -- ${MORVANE_PACKAGE_CONTACT}  Fri, 01 Jan 2027 00:00:00 +0000\n")
execute_process(COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/package/changelog)
foreach(pair engine:morvane kit:morvane-kit game:torvina)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/games/torvina/art/CREDITS.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvina
        RENAME ART-CREDITS.md COMPONENT game)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_CONTACT "${MORVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL engine kit game)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed programs carry no debugging symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_ENGINE_PACKAGE_NAME morvane)
set(CPACK_COMPONENT_ENGINE_DESCRIPTION
    "adventure engine of the Morvane games\nkorvex plays a Morvane adventure from its data files in a window; tellar2\nshows presentation files; the text-mode installer copies a distribution disk.")
set(CPACK_DEBIAN_KIT_PACKAGE_NAME morvane-kit)
set(CPACK_DEBIAN_KIT_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_KIT_PACKAGE_DEPENDS "morvane (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_KIT_DESCRIPTION
    "authoring kit of Morvane adventures\nmorvane-kit builds a game's data files from TOML, texts and PNG pictures,\nchecks and solves it, plays test files and assembles the distribution disk.")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME torvina)
set(CPACK_DEBIAN_GAME_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "morvane (>= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "adventure in which Brok sets out to become king\nTorvina is a point-and-click adventure for the Morvane engine: the game's\ndata, the torvina launcher, its menu entry and AppStream metainfo.")
include(CPack)
