# Installation and the Debian package.
#
#   cmake --install build                 the program folder in /opt/mikuta, the
#                                         launcher in /usr/local/bin, the menu
#                                         entries, icons and metainfo in /usr/local/share
#   cd build && cpack -G DEB              mikuta_<version>_amd64.deb: /opt/mikuta,
#                                         /usr/bin/mikuta and /usr/share
#
# The program folder holds the executable with its content beside it, exactly
# as the build lays it out in build/program: the program finds its data,
# explanations and pictures beside itself. Installed, that folder belongs to
# root and students cannot write it, so their work goes under their documents
# folder. The launcher is a link to the executable; the program resolves the
# link to find its folder.

set(MK_PROGRAM_FOLDER "/opt/mikuta" CACHE PATH
    "Where the program folder (executable and content) is installed; absolute")
set(MK_SCREENSHOT_URL "https://mikuta.invalid/screenshots/" CACHE STRING
    "Where the README screenshots are published, for the AppStream metainfo")

set(MK_PACKAGE_MAINTAINER "ミクタ maintainers <mikuta@example.org>" CACHE STRING
    "The Maintainer field of the package: the school or person who builds it")

# Installing and packing take the program as built: tools/package builds what
# the package holds first, and ./test has built everything by then.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(MK_APP_ID jp.rolka.Mikuta)
set(MK_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS mikuta RUNTIME DESTINATION ${MK_PROGRAM_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/program/ DESTINATION ${MK_PROGRAM_FOLDER})
install(FILES ${MK_QT_TRANSLATION} DESTINATION ${MK_PROGRAM_FOLDER}/translations)

# The launcher on the PATH: an absolute link, since it points from one
# top-level folder into another.
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/mikuta\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(REMOVE \"\${link}\")
  message(STATUS \"Installing: \${link} -> ${MK_PROGRAM_FOLDER}/mikuta\")
  file(CREATE_LINK \"${MK_PROGRAM_FOLDER}/mikuta\" \"\${link}\" SYMBOLIC)
")

install(FILES ${MK_PACKAGING}/${MK_APP_ID}.desktop ${MK_PACKAGING}/${MK_APP_ID}.Report.desktop
        DESTINATION share/applications)
install(DIRECTORY ${MK_PACKAGING}/icons/hicolor DESTINATION share/icons)
install(FILES ${MK_PACKAGING}/debian/copyright DESTINATION share/doc/mikuta)
# The release date of this build (SOURCE_DATE_EPOCH fixes it for a reproducible
# package). Debian keeps its changelog compressed without a time stamp, so that
# two builds of one version give the same file; a package without an upstream
# of its own calls it changelog.gz.
string(TIMESTAMP MK_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP MK_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${MK_PACKAGING}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(MK_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${MK_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${MK_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(package_changelog ALL DEPENDS ${MK_CHANGELOG})
install(FILES ${MK_CHANGELOG} DESTINATION share/doc/mikuta)
configure_file(${MK_PACKAGING}/${MK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${MK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${MK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${MK_PACKAGING}/debian/lintian-overrides
        DESTINATION share/lintian/overrides RENAME mikuta)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mikuta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${MK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "grade-7 maths drill: positive and negative numbers (Japanese)")
set(CPACK_PACKAGE_DESCRIPTION "ミクタ is a drill program for one unit of grade-7 mathematics, positive and
negative numbers. A student works through a worksheet page of 24 problems,
composes each answer in a small formula editor with fractions and exponents,
and gets it judged and marked; every answer is kept. Explanations of the
subject matter link to further explanations. All its texts are Japanese.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries and the C++ runtime are found from the executable itself;
# what it loads at run time is named here: the platform plugins, the fonts its
# pages are set in and Qt's own Japanese texts for the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6gui6 (>= 6.4), qt6-qpa-plugins, fonts-ipafont-mincho, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# ./test builds the package and checks its file list, dependencies, menu
# entries and metainfo (tools/package; lintian and a trial install as a
# student are its slower options, for a release).
option(MK_PACKAGE_TEST "Build and check the Debian package as a test" ON)
if(MK_PACKAGE_TEST)
  add_test(NAME package COMMAND ${CMAKE_SOURCE_DIR}/tools/package ${CMAKE_BINARY_DIR})
  set_tests_properties(package PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endif()
