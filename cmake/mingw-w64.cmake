# Cross-building Quorix for 64-bit Windows with Debian's MinGW-w64:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Programs (ca65, ld65, the host tools) are the build machine's; libraries and
# headers the target's. When Wine is installed, tests run under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORIX_MINGW x86_64-w64-mingw32)
# The POSIX threads variant: GoogleTest needs std::mutex, which the Win32
# threads variant of GCC 12 lacks. Linked statically, it adds no DLL.
set(CMAKE_C_COMPILER ${QUORIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORIX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORIX_WINE NAMES wine wine64)
if(QUORIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORIX_WINE})
endif()
