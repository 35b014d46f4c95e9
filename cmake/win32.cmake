# The Windows build, cross-built with MinGW-w64 (cmake/mingw-w64.cmake): the
# core over the Win32 layer (platform/win32_*.cpp) as one static quorix.exe with
# its icon, the core's unit suite on the recording double, and the zip.
# Included from the top-level CMakeLists.txt after the core is defined.
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -static")

# The window icon as a resource, written from the same artwork as the window's.
set(QUORIX_ICO ${CMAKE_BINARY_DIR}/quorix.ico)
add_custom_command(
    OUTPUT ${QUORIX_ICO}
    COMMAND icon_ico ${QUORIX_ICO}
    DEPENDS icon_ico
    COMMENT "Icon quorix.ico")
configure_file(packaging/windows/quorix_version.h.in ${CMAKE_BINARY_DIR}/quorix_version.h @ONLY)
set_source_files_properties(platform/win32_resources.rc PROPERTIES OBJECT_DEPENDS
                            "${QUORIX_ICO};${CMAKE_BINARY_DIR}/quorix_version.h")

# The platform layer over Win32: user32, gdi32 and the multimedia library. The
# window's artwork is plain data shared with the SDL layer.
file(GLOB PLATFORM_WIN32_SOURCES CONFIGURE_DEPENDS platform/win32_*.cpp)
add_library(quorix_platform_win32 STATIC ${PLATFORM_WIN32_SOURCES})
quorix_layer(quorix_platform_win32 platform/win32_internal.h platform/win32_layer.h platform/screen_fit.h)
target_link_libraries(quorix_platform_win32 PUBLIC quorix_declares_headers quorix_artwork)
target_compile_definitions(quorix_platform_win32 PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(quorix_platform_win32 PUBLIC user32 gdi32 winmm)

add_executable(quorix WIN32 shell/main.cpp platform/win32_resources.rc)
target_include_directories(quorix PRIVATE ${CMAKE_BINARY_DIR})
target_link_libraries(quorix PRIVATE quorix_shell_headers quorix_declares_headers quorix_core
                      quorix_platform_win32)

# The recording double and the core's unit suite, with GoogleTest built from
# the sources Debian ships (libgtest-dev). The offline synthesiser's test needs
# FluidSynth and stays on Linux.
add_library(quorix_platform_double STATIC platform/double.cpp)
quorix_layer(quorix_platform_double platform/double.h)
target_link_libraries(quorix_platform_double PUBLIC quorix_declares_headers)

set(QUORIX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUORIX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
list(REMOVE_ITEM WIN32_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/synth_test.cpp)
add_executable(quorix_tests ${WIN32_TEST_SOURCES} tests/power_on.cpp)
target_include_directories(quorix_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quorix_tests PRIVATE quorix_core quorix_platform_double gtest_main)
include(${PROJECT_SOURCE_DIR}/cmake/unit_tests.cmake)
quorix_unit_suite_extras(quorix_tests)

# Under Wine (the cross-compiling emulator) when it is installed: the unit
# suite, and quorix.exe in a real window on a virtual X server.
enable_testing()
if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME windows_unit_suite COMMAND quorix_tests)
    set_tests_properties(windows_unit_suite PROPERTIES TIMEOUT 300)
    add_test(NAME windows_window
             COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/window_wine.sh
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quorix>
                     ${CMAKE_BINARY_DIR}/window_wine)
    set_tests_properties(windows_window PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77)
    # The game's keys of tests/key_table.txt, as the Win32 layer reads them.
    add_executable(key_table_win tests/windows/key_table_win.cpp)
    target_link_libraries(key_table_win PRIVATE quorix_core quorix_platform_win32)
    add_test(NAME windows_key_table
             COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/key_table_wine.sh
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:key_table_win>
                     ${PROJECT_SOURCE_DIR}/tests/key_table.txt ${CMAKE_BINARY_DIR}/key_table_wine)
    set_tests_properties(windows_key_table PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77)
endif()

# The Windows download: a zip with quorix.exe, a short read-me and the licence,
# the text files with Windows line ends so that Notepad shows them as written.
configure_file(packaging/windows/README.txt ${CMAKE_BINARY_DIR}/zip/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/zip/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS quorix RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/zip/README.txt ${CMAKE_BINARY_DIR}/zip/LICENSE.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The zip's contents (cpack runs before the tests in .ci/windows.sh).
add_test(NAME windows_zip COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/check_zip.sh ${CMAKE_BINARY_DIR})
