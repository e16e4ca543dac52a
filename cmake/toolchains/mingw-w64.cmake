# Cross-builds the Windows programs with MinGW-w64 and runs what the build runs under Wine. The
# including toolchain file sets STRLENBV_MINGW_TRIPLE and STRLENBV_WINE_NAMES.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: GCC 12's win32 model has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${STRLENBV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STRLENBV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${STRLENBV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${STRLENBV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STRLENBV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .exe runs alone: no MinGW runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The wine64 package puts its program in /usr/lib/wine, not on PATH.
find_program(STRLENBV_WINE NAMES ${STRLENBV_WINE_NAMES} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(STRLENBV_WINE NAMES ${STRLENBV_WINE_NAMES} wine)
# The programs run under Wine through wine-run, with a Wine prefix inside the build folder: the
# project's CMakeLists.txt sets the emulator once the build folder is known (cmake/wine_emulator.cmake).
