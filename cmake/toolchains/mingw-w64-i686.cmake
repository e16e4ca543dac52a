# Windows i686 (MinGW-w64), run under Wine's 32-bit loader.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(STRLENBV_MINGW_TRIPLE i686-w64-mingw32)
set(STRLENBV_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
