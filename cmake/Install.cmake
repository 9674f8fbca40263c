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

set(vektaris_man_pages vektaris-headless vektaris-prn2png vektaris-screen2png)
if(TARGET vektaris)
  list(PREPEND vektaris_man_pages vektaris)
endif()
# Manual pages and the changelog are installed compressed, as man and the Debian policy
# expect; -n leaves the time out so that the same sources give the same files.
find_program(VEKTARIS_GZIP gzip REQUIRED)
set(vektaris_compressed)
foreach(page ${vektaris_man_pages})
  set(source ${VEKTARIS_ROOT}/docs/man/${page}.1)
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${packed} DEPENDS ${source}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND ${VEKTARIS_GZIP} -9n -c ${source} > ${packed} VERBATIM)
  list(APPEND vektaris_compressed ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog_packed ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog_packed} DEPENDS ${VEKTARIS_ROOT}/packaging/changelog
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                   COMMAND ${VEKTARIS_GZIP} -9n -c ${VEKTARIS_ROOT}/packaging/changelog >
                           ${changelog_packed} VERBATIM)
list(APPEND vektaris_compressed ${changelog_packed})
add_custom_target(vektaris_compressed_docs ALL DEPENDS ${vektaris_compressed})
# The licence where Debian looks for it, in its machine-readable form, and the changelog.
set(vektaris_doc ${CMAKE_INSTALL_DATADIR}/doc/vektaris)
install(FILES ${VEKTARIS_ROOT}/packaging/copyright ${changelog_packed} DESTINATION ${vektaris_doc})

# The Debian package: installed under /usr, its run-time libraries found by dpkg-shlibdeps
# and named by their packages. The desktop, MIME and icon caches are brought up to date by
# the triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vektaris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project has no mail address of its own: the maintainer's is one of the reserved
# example.org domain.
set(CPACK_PACKAGE_CONTACT "Vektaris developers <vektaris@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven plotter of surfaces z = f(x, y)")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Vektaris draws surfaces z = f(x, y) typed as a formula, on a colour text\n"
       "form and a 16-colour graphics screen where the surface turns under the arrow\n"
       "keys as a wire mesh or shaded cells. It keeps formulas in function files,\n"
       "prints through the system's print spooler and comes with a headless driver\n"
       "for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_RESOURCE_FILE_LICENSE ${VEKTARIS_ROOT}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
