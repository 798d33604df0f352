# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers

# A release build is built the way Debian builds its own packages: with the flags that
# dpkg-buildflags gives (strong stack protector, FORTIFY, RELRO, PIE), plus immediate binding,
# which Debian 12 leaves out by default. The test build (Debug, sanitizers) stays as it is.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "A release build takes its hardening flags from dpkg-buildflags; install dpkg-dev.")
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
    else()
        # After CMake's own release flags, so that Debian's optimisation level is the one used.
        add_compile_options(${flags})
    endif()
    message(STATUS "Release ${kind} from dpkg-buildflags: ${flags}")
endforeach()
