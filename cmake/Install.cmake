# ============================================================================================
# Install.cmake — the game installed as a desktop game, and its packages.
#
#   cmake --install build --prefix ~/.local         a player's own install (sudo and no prefix:
#                                                   the system's, under /usr/local)
#   cpack --config build/CPackConfig.cmake -G TGZ   a tarball that runs wherever it is unpacked
#   cpack --config build/CPackConfig.cmake -G DEB   a Debian package, installed under /usr
#
# Under the prefix, the same files in all three:
#   bin/crumbleguard                                   the game
#   share/crumbleguard/...                             the data folder the build makes
#   share/applications/<id>.desktop                    the menu entry
#   share/icons/hicolor/NxN/apps/<id>.png              the icon, N = 32, 48, 64, 128, 256
#   share/metainfo/<id>.metainfo.xml                   the software centres' description
#   share/doc/crumbleguard/README.md
#   bin/crumbleguard-scores, share/doc/crumbleguard/crumbleguard-scores.service
#                                                      the score server and an example service
#                                                      file, when the build has them
# <id> is CG_APP_ID (the root CMakeLists.txt), which is also the window's X11 class.
#
# The game finds its data at <its folder>/../share/crumbleguard (platform/data_folder.h): bin
# and share must stay side by side under one prefix.
# ============================================================================================
include(GNUInstallDirs)

set(CG_VERSION 1.0.0)
set(CG_RELEASE_DATE 2026-12-13)

if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "The game looks for its data in ../share/crumbleguard from its own folder; "
    "with CMAKE_INSTALL_BINDIR=${CMAKE_INSTALL_BINDIR} and "
    "CMAKE_INSTALL_DATADIR=${CMAKE_INSTALL_DATADIR} an install finds it only through "
    "CRUMBLEGUARD_DATA.")
endif()

# ---- The game and its data --------------------------------------------------------------------
install(TARGETS crumbleguard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CG_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/crumbleguard
  PATTERN .stamp EXCLUDE)

# ---- The desktop: menu entry, icon, description ----------------------------------------------
set(CG_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/crumbleguard.desktop.in
  ${CG_PACKAGING_DIR}/${CG_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/crumbleguard.metainfo.xml.in
  ${CG_PACKAGING_DIR}/${CG_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CG_PACKAGING_DIR}/${CG_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CG_PACKAGING_DIR}/${CG_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The sizes assetgen draws (tools/assetgen/assetgen.h, kIconSizes).
foreach(size 32 48 64 128 256)
  install(FILES ${CG_DATA_DIR}/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${CG_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- The score server, when the build has it ----------------------------------------------------
# OPTIONAL: a build of the game alone (scripts/play.sh builds only its target) installs without
# the server.
if(TARGET crumbleguard-scores)
  install(TARGETS crumbleguard-scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
endif()
# Looked for when installing, so that a service file added later needs no new configuration.
install(FILES ${CMAKE_SOURCE_DIR}/server/crumbleguard-scores.service
  DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

# ---- Packages ---------------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME crumbleguard)
set(CPACK_PACKAGE_VERSION ${CG_VERSION})
set(CPACK_PACKAGE_VENDOR "Crumbleguard developers")
set(CPACK_PACKAGE_CONTACT "Crumbleguard developers <crumbleguard@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arcade game: walk a dark dungeon by the light of your lantern")
set(CPACK_PACKAGE_DESCRIPTION
  "Crumbleguard is a single-player 2D arcade game. You walk a dark, walled dungeon lit only by
the cone of your lantern; crawlers wake when your light finds them and hunt you down the
level's paths, and gems give points and ammunition. Three difficulties keep their best and
latest scores, and an online score table takes the best of a player who has entered a name.")
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the programs link (GLFW, GL, curl, stb, and the server's when it is in the
# package) become Depends through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenAL Soft is opened at run time (platform/openal) and linked by nothing, so dpkg-shlibdeps
# cannot see it: its package is the one that owns the library the build found.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
find_program(CG_DPKG_QUERY dpkg-query)
find_library(CG_OPENAL_LIBRARY NAMES openal HINTS ${OPENAL_LIBRARY_DIRS})
if(CG_DPKG_QUERY AND CG_OPENAL_LIBRARY)
  file(REAL_PATH ${CG_OPENAL_LIBRARY} openal_file)
  execute_process(COMMAND ${CG_DPKG_QUERY} -S ${openal_file}
    OUTPUT_VARIABLE openal_owner RESULT_VARIABLE openal_status ERROR_QUIET)
  if(openal_status EQUAL 0 AND openal_owner MATCHES "^([^:,]+)")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
  endif()
endif()
if(NOT CPACK_DEBIAN_PACKAGE_DEPENDS)
  message(STATUS "No Debian package owns ${CG_OPENAL_LIBRARY}: a DEB will not depend on OpenAL")
endif()

include(CPack)
