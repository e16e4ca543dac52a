# Windows x86-64 (MinGW-w64), run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(STRLENBV_MINGW_TRIPLE x86_64-w64-mingw32)
set(STRLENBV_WINE_NAMES wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
