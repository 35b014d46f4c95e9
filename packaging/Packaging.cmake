# Installing Quorix as a desktop program, and its Debian package.
#   cmake --install <build> --prefix /usr       the program, menu entry, icons, manual
#                                               page, copyright and changelog
#   cpack --config <build>/CPackConfig.cmake    quorix_<version>_<arch>.deb
# The headless runner stays out: it is a developer's tool for tests and replays.
include(GNUInstallDirs)

pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)

# Draws the window icon as PNG files; it runs at build time on the build machine.
add_executable(quorix_icon_png ${CMAKE_CURRENT_LIST_DIR}/icon_png.cpp
                               ${PROJECT_SOURCE_DIR}/platform/sdl_artwork.cpp)
target_link_libraries(quorix_icon_png PRIVATE quorix_artwork_headers)
target_link_libraries(quorix_icon_png PRIVATE PkgConfig::LIBPNG)

set(QUORIX_ICON_SIZES 16 32 48 64 128 256)
set(QUORIX_ICON_FILES)
foreach(size ${QUORIX_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quorix.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND quorix_icon_png ${size} ${png}
        DEPENDS quorix_icon_png
        COMMENT "Icon ${size}x${size}")
    list(APPEND QUORIX_ICON_FILES ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(quorix_icons ALL DEPENDS ${QUORIX_ICON_FILES})

# Games go to /usr/games, as Debian's policy asks; for a per-user install into
# ~/.local, bin puts it on the user's PATH.
set(QUORIX_INSTALL_BINDIR games CACHE STRING "Where the program is installed, under the prefix")
install(TARGETS quorix RUNTIME DESTINATION ${QUORIX_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The manual page and the changelog, compressed as Debian keeps them (-n: no
# name or time stamp, so the package is the same from build to build).
set(QUORIX_MAINTAINER "The Quorix developers <maintainers@quorix.invalid>")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
set(QUORIX_DOC_GZ)
foreach(doc quorix.6 changelog)
    if(doc STREQUAL changelog)
        set(plain ${CMAKE_BINARY_DIR}/doc/changelog)
    else()
        set(plain ${CMAKE_CURRENT_LIST_DIR}/${doc})
    endif()
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/doc/${doc}.gz
        COMMAND gzip -9n -c ${plain} > ${CMAKE_BINARY_DIR}/doc/${doc}.gz
        DEPENDS ${plain}
        COMMENT "Compressing ${doc}")
    list(APPEND QUORIX_DOC_GZ ${CMAKE_BINARY_DIR}/doc/${doc}.gz)
endforeach()
add_custom_target(quorix_docs ALL DEPENDS ${QUORIX_DOC_GZ})
install(FILES ${CMAKE_BINARY_DIR}/doc/quorix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorix)

# The Debian package. Library dependencies come from dpkg-shlibdeps (SDL2,
# FluidSynth and what they need); libfluidsynth3 itself depends on a small General
# MIDI soundfont. The full-size one is recommended, not required: without any
# soundfont the game still runs, silently, and apt installs recommendations by default.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VENDOR "Quorix")
set(CPACK_PACKAGE_CONTACT "${QUORIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fixed shooter on an emulated 8-bit games console")
# The long description, after the summary line: lines of at most 80 characters,
# as the package's control file keeps them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorix plays its own built-in fixed shooter, QUORIX, by emulating an 8-bit
games console. It runs full screen; the console's tone channels are played as
notes on a General MIDI synthesiser (FluidSynth).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fluid-soundfont-gm)
include(CPack)

# The package check: build it, unpack it into a scratch root and look inside.
add_test(NAME package_check
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_check PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
