# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, and the .deb that `cpack -G DEB` makes of it.
#
# The programs go to PREFIX/bin; the driver files, help.txt and the example function files
# to PREFIX/share/vektaris, where an installed program finds them relative to its own
# folder (platform/program_files.h); the desktop entry, icons, AppStream metadata, the
# MIME type of function files and the man pages where a Linux desktop looks for them.
# The folders are GNUInstallDirs' (CMAKE_INSTALL_BINDIR, DATADIR, MANDIR), whose defaults
# are that layout.
include(GNUInstallDirs)

# The program looks for its files in ../share/vektaris from its own folder: other folders
# would install a program that cannot find them.
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(FATAL_ERROR "the program finds its files only with CMAKE_INSTALL_BINDIR=bin and "
                      "CMAKE_INSTALL_DATADIR=share, not ${CMAKE_INSTALL_BINDIR} and "
                      "${CMAKE_INSTALL_DATADIR}")
endif()

set(vektaris_programs vektaris-headless vektaris-prn2png vektaris-screen2png)
if(TARGET vektaris)
  list(PREPEND vektaris_programs vektaris)
endif()
install(TARGETS ${vektaris_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(vektaris_share ${CMAKE_INSTALL_DATADIR}/vektaris)
install(FILES ${CMAKE_BINARY_DIR}/bgi/egavga.bgi ${CMAKE_BINARY_DIR}/bgi/herc.bgi
              ${VEKTARIS_ROOT}/help.txt
        DESTINATION ${vektaris_share})
# Every function file of the examples folder, as it stands at install time.
if(EXISTS ${VEKTARIS_ROOT}/examples)
  install(DIRECTORY ${VEKTARIS_ROOT}/examples/ DESTINATION ${vektaris_share}/examples
          FILES_MATCHING PATTERN "*.fce")
endif()

set(vektaris_id org.vektaris.Vektaris)
set(desktop ${VEKTARIS_ROOT}/desktop)
install(FILES ${desktop}/${vektaris_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/${vektaris_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/${vektaris_id}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${vektaris_id}.xml)
install(FILES ${desktop}/icons/vektaris.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${vektaris_id}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${desktop}/icons/vektaris-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${vektaris_id}.png)
endforeach()

set(vektaris_man_pages ${VEKTARIS_ROOT}/docs/man/vektaris-headless.1
                       ${VEKTARIS_ROOT}/docs/man/vektaris-prn2png.1
                       ${VEKTARIS_ROOT}/docs/man/vektaris-screen2png.1)
if(TARGET vektaris)
  list(PREPEND vektaris_man_pages ${VEKTARIS_ROOT}/docs/man/vektaris.1)
endif()
install(FILES ${vektaris_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: installed under /usr, its run-time libraries found by dpkg-shlibdeps
# and named by their packages. The desktop, MIME and icon caches are brought up to date by
# the triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vektaris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vektaris developers <vektaris@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven plotter of surfaces z = f(x, y)")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Vektaris draws surfaces z = f(x, y) typed as a formula, on a colour text form\n"
       "and a 16-colour graphics screen where the surface turns under the arrow keys as\n"
       "a wire mesh or shaded cells. It keeps formulas in function files, prints through\n"
       "the system's print spooler and comes with a headless driver for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
