# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers

find_program(GZIP gzip REQUIRED)

# Installs `source` as `<name>.gz` into `destination`, compressed the way Debian wants its
# manual pages and changelogs: best compression, and no name or time stamp, so that two builds
# of the same source give the same bytes.
function(install_gzipped source destination name)
    set(plain ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
    add_custom_command(
        OUTPUT ${plain}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
        COMMAND ${GZIP} -9nf ${plain}
        DEPENDS ${source}
        VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${name}" target)
    add_custom_target(${target} ALL DEPENDS ${plain}.gz)
    install(FILES ${plain}.gz DESTINATION ${destination})
endfunction()
