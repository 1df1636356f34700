# Install rules and the Debian package. Included from the top CMakeLists.txt for the desktop build.
#
#   cmake --install build --prefix /usr/local      the binary, its data, menu entry, metadata, icons
#   (cd build && cpack -G DEB)                      fovea_<version>_<arch>.deb
#
# The installed binary finds its data in ../share/fovea beside itself, so the tree can be moved.
include(GNUInstallDirs)

set(FOVEA_DIST ${CMAKE_SOURCE_DIR}/dist)
set(FOVEA_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
configure_file(${FOVEA_DIST}/fovea.desktop.in ${FOVEA_DIST_OUT}/${FOVEA_APP_ID}.desktop @ONLY)
configure_file(${FOVEA_DIST}/fovea.metainfo.xml.in ${FOVEA_DIST_OUT}/${FOVEA_APP_ID}.metainfo.xml @ONLY)
configure_file(${FOVEA_DIST}/changelog.in ${FOVEA_DIST_OUT}/changelog @ONLY)

# The icon at the sizes desktops ask for, rendered from the app icon's source; and a changelog
# compressed as Debian policy wants it (-n: no time stamp, so the package is reproducible).
set(FOVEA_ICON_SIZES 16 24 32 48 64 128 256 512)
set(FOVEA_ICON_SVG ${CMAKE_SOURCE_DIR}/art/UI/AppIcon.svg)
set(icon_outputs)
foreach(size ${FOVEA_ICON_SIZES})
  set(png ${FOVEA_DIST_OUT}/icons/${size}x${size}/${FOVEA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FOVEA_DIST_OUT}/icons/${size}x${size}
    COMMAND rsvg-convert -w ${size} -h ${size} -o ${png} ${FOVEA_ICON_SVG}
    DEPENDS ${FOVEA_ICON_SVG} VERBATIM)
  list(APPEND icon_outputs ${png})
endforeach()
add_custom_command(OUTPUT ${FOVEA_DIST_OUT}/changelog.gz
  COMMAND gzip -9nkf ${FOVEA_DIST_OUT}/changelog
  DEPENDS ${FOVEA_DIST_OUT}/changelog VERBATIM)
add_custom_command(OUTPUT ${FOVEA_DIST_OUT}/fovea.1.gz
  COMMAND gzip -9nc ${FOVEA_DIST}/fovea.1 > ${FOVEA_DIST_OUT}/fovea.1.gz
  DEPENDS ${FOVEA_DIST}/fovea.1)
# The credits and privacy pages the settings open: copied to p/ in the build tree, where a run
# from it finds them, and installed to share/fovea/p beside the data.
set(FOVEA_PAGES credits.html privacy-policy.html)
set(page_outputs)
foreach(page ${FOVEA_PAGES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/p/${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/p/${page} ${CMAKE_BINARY_DIR}/p/${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/p/${page} VERBATIM)
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/p/${page})
endforeach()
add_custom_target(fovea_dist ALL DEPENDS ${icon_outputs} ${FOVEA_DIST_OUT}/changelog.gz ${FOVEA_DIST_OUT}/fovea.1.gz ${page_outputs})

install(TARGETS fovea RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data as the build made it: content, fonts with their licence, rendered art and sounds, so
# the installed tree needs neither rsvg-convert nor sox.
install(DIRECTORY ${FOVEA_ASSETS_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fovea)
install(FILES ${FOVEA_DIST_OUT}/${FOVEA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FOVEA_DIST_OUT}/${FOVEA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${FOVEA_ICON_SIZES})
  install(FILES ${FOVEA_DIST_OUT}/icons/${size}x${size}/${FOVEA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${FOVEA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${FOVEA_APP_ID}.svg)
install(FILES ${page_outputs} DESTINATION ${CMAKE_INSTALL_DATADIR}/fovea/p)
install(FILES ${FOVEA_DIST}/copyright ${FOVEA_DIST_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fovea)
install(FILES ${FOVEA_DIST_OUT}/fovea.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fovea)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fovea developers")
set(CPACK_PACKAGE_CONTACT "The Fovea developers <${FOVEA_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline ophthalmology revision quiz")
# CPack puts the summary on the first line of the package's description itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fovea is a revision quiz for medical students and doctors learning
ophthalmology: 570 questions in 19 categories and five levels each, as
multiple choice, clinical pictures, labels to place on a figure and pairs to
match, each with an explanation. Progress stays on the device.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${FOVEA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # dependencies from the libraries the binary links
# libcurl is opened when the first page is fetched, SDL2_image at the first picture decoded and
# SDL2_mixer when sound is opened, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85), libsdl2-image-2.0-0 (>= 2.6), libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
