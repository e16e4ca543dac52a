# Cross-builds the Windows program with MinGW-w64 (x86_64) and runs what the build runs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(STRLENBV_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model: GCC 12's win32 model has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${STRLENBV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STRLENBV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${STRLENBV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${STRLENBV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STRLENBV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Header-only packages of the build machine (nlohmann-json, CLI11) serve the cross build as well.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The .exe runs alone: no MinGW runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
find_program(STRLENBV_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(STRLENBV_WINE NAMES wine64 wine)
# One Wine prefix for both Windows trees, inside the source tree's build folder; Wine's own chatter off.
get_filename_component(STRLENBV_WINE_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../build/wine-prefix" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${STRLENBV_WINE_PREFIX} WINEDEBUG=-all ${STRLENBV_WINE})
