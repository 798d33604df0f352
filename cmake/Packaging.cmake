# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers

# `cpack` in a release build folder makes the Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel-devel@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer: prefix, run of zeros and sequence number")
# Lines as Debian wants them: at most 80 columns; CPack indents each by one space.
set(CPACK_PACKAGE_DESCRIPTION [[
Quorvel renames many files of one folder in one pass. In its windows you
choose the files, give them new names made of a prefix, a run of zeros and
a sequence number, and rename them all at once; each file's row then says
whether its rename succeeded.

A rename never replaces an existing file: a file whose new name is already
taken keeps its old name, and its row says so.

The windows are in Simplified Chinese.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# CPack's strip keeps the compiler's notes; drop them as Debian's own packages do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvel\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the binary links; what Qt loads at run time is named here:
# the X11 platform plugin comes with libqt6gui6 (found already), the Wayland one is recommended,
# and the windows' texts need a CJK font (Noto Sans CJK has a real bold face).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-cjk")

# What Debian wants in /usr/share/doc of every package: a machine-readable copyright file and
# the changelog. The project makes its package itself, so the package is native: its version is
# the project's version, without a Debian revision, and its changelog is changelog.gz.
execute_process(
    COMMAND date --utc --rfc-email --date ${QUORVEL_RELEASE_DATE}
    OUTPUT_VARIABLE debian_release_time OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
configure_file(data/debian/changelog.in debian/changelog @ONLY)
set(debian_docs ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES data/debian/copyright DESTINATION ${debian_docs})
install_gzipped(${PROJECT_BINARY_DIR}/debian/changelog ${debian_docs} changelog)

include(CPack)
