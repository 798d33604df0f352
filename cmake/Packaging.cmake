# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers

# `cpack` in a release build folder makes the Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Batch file renamer: prefix, zero run and sequence number")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel renames many files of one folder in one pass, giving them new names made of a prefix, a run of zeros and a sequence number. A rename never replaces an existing file.")
set(CPACK_PACKAGE_CONTACT "Quorvel developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.36), libstdc++6 (>= 12), libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
